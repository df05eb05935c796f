#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "FileSystem.h"
#include "JournalStore.h"
#include "RunJournal.h"

// The journal of one real run, written through the store's door. Every batch
// of records is handed to the operating system before the renames it names
// are made, so a process killed at any point leaves a journal naming every
// rename that can have happened.
class Journal : public IRunJournal {
public:
    // A new file in the user's store, named by the run's start time.
    explicit Journal(IJournalStore& store);
    // This file, written anew through the store's door.
    Journal(IJournalStore& files, std::string path);
    ~Journal() override;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory) override;
    void Add(std::string_view directory, std::string_view oldName, std::string_view newName,
             const FileIdentity& identity) override;
    bool Commit() override;
    bool End(const ScanTotals& totals, const LocalTime& ended) override;
    std::string FailureMessage() const override;

    // Where the journal is written; empty until Begin has made it.
    const std::string& Path() const { return m_path; }

private:
    enum class Trouble { None, NotCreated, Incomplete };

    // Writes and flushes; on failure writes nothing more.
    bool Write(std::string_view text);
    // Room for length more pending bytes; returns where they go.
    char* PendingRoom(std::size_t length);
    void Close();

    IJournalStore& m_store;
    bool m_inStore;  // named by the store, else by m_path
    std::string m_path;
    std::unique_ptr<IJournalFile> m_file;
    Trouble m_trouble = Trouble::None;

    // Records added since the last commit: the first m_pendingSize bytes.
    // Kept at its size, so that adding a record writes only the record.
    std::string m_pending;
    std::size_t m_pendingSize = 0;
    std::string m_directory;         // of the last record, and escaped
    std::string m_escapedDirectory;
};
