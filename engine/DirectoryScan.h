#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "BatchPlanner.h"
#include "DirectoryView.h"
#include "FileList.h"
#include "FileOrder.h"
#include "KeepRules.h"
#include "NewName.h"
#include "Protocol.h"
#include "ResultLines.h"
#include "Scan.h"
#include "ScanTotals.h"

// A subdirectory as the listing gave it.
struct Subdirectory {
    std::string name;
    bool isLink;
    FileIdentity identity;  // its entry's, to check the directory opened against
};

// One directory of a run: listed, confirmed, ordered, its files numbered.
class DirectoryScan {
public:
    DirectoryScan(const ScanEnvironment& env, IDirectory& directory, const std::string& path,
                  const std::string& namePrefix, Protocol& protocol);

    bool List();
    bool Confirm(bool recurse);
    // Stopped when the run was stopped while the order read the files.
    IFileOrder::OrderResult OrderFiles(IFileOrder& order, long long filesHandled);
    void AppendHeader(long long counter);
    // Numbers the files in the list's order; counter is the run's, and moves
    // on with each file handled. Returns the files renamed.
    int RenumberFiles(long long& counter, ScanTotals& totals);
    // Gives every file its ERROR line with this reason and renames none,
    // moving the counter on as a failed rename does.
    void RefuseFiles(long long& counter, ScanTotals& totals, const char* reason);

    std::size_t FileCount() const { return m_list.files.size(); }
    std::vector<Subdirectory> TakeSubdirectories() { return std::move(m_subdirectories); }

private:
    // How one rename went.
    struct Attempt {
        std::string_view newName;  // valid until a name is composed again
        RenameResult result;
        std::string reason;  // on Failed, why, in the system's words
    };

    // Carries the batch out in order, up to the first rename that goes
    // otherwise than planned, moving the run's counter on with each file;
    // returns the index of the first file not yet handled.
    std::size_t CarryOutBatch(long long& counter, ScanTotals& totals);
    // After a rename that went astray, decides again until the file has its
    // line; returns the decision it ended with.
    Decision Settle(const FileInHand& file, Decision decision, Attempt attempt, ScanTotals& totals);
    // Renames the file to its name for number n (a simulation does not).
    Attempt Rename(const FileInHand& file, long long n);
    void Done(const FileInHand& file, long long n, std::string_view newName);
    void Error(const FileInHand& file, long long n, const std::string& reason, ScanTotals& totals);

    const ScanEnvironment& m_env;
    IDirectory& m_directory;
    const std::string& m_path;
    Protocol& m_protocol;

    FileList m_list;
    std::vector<Subdirectory> m_subdirectories;
    DirectoryView m_view;
    NewNameComposer m_names;
    KeepRules m_rules;
    BatchPlanner m_planner;
    ResultLines m_lines;
    int m_renamed = 0;  // files renamed in this directory
    std::string m_shownName;  // scratch for the listing
};
