#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "DirectoryView.h"
#include "FileList.h"
#include "FileSystem.h"
#include "KeepRules.h"
#include "NewName.h"
#include "RunJournal.h"

// Renames planned together: their journal records go out in one write
// before the first of them is made. A plan marks each planned rename in the
// view as if it succeeds, so that the files after it are decided as they
// will find the directory; RollBack takes back what did not happen.
class BatchPlanner {
public:
    struct Planned {
        std::size_t file;   // in the list
        Decision decision;  // from the counter the file before it left
    };

    static constexpr std::size_t kBatchSize = 512;

    BatchPlanner(const FileList& list, DirectoryView& view, const KeepRules& rules, NewNameComposer& names,
                 IDirectory& directory, IRunJournal* journal)
        : m_list(list), m_view(view), m_rules(rules), m_names(names), m_directory(directory), m_journal(journal) {}

    // Plans the files from first on, from the run's counter as it stands,
    // and journals their renames; false when the journal failed, so that
    // none of them may be made.
    bool Plan(std::size_t first, long long counter);
    const std::vector<Planned>& Batch() const { return m_batch; }
    // Takes back the plan from this entry of the batch on.
    void RollBack(std::size_t fromEntry);
    // Journals one rename (not yet handed to the system: see
    // IRunJournal::Commit).
    void Record(const FileInHand& file, long long n);

private:
    // Whether the journal holds this rename already, from a plan rolled back.
    bool RecordedAhead(std::size_t file, long long number) const;

    const FileList& m_list;
    DirectoryView& m_view;
    const KeepRules& m_rules;
    NewNameComposer& m_names;
    IDirectory& m_directory;
    IRunJournal* m_journal;  // null: none
    std::vector<Planned> m_batch;
    std::vector<std::pair<std::size_t, long long>> m_recordedAhead;  // file, number
};
