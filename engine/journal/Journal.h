#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    bool Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory,
               const FileIdentity& topIdentity, std::uint64_t bornBefore) override;
    void EnterDirectory(std::size_t depth, std::string_view name, const FileIdentity& identity) override;
    void Add(std::string_view oldName, std::string_view newName, const FileIdentity& identity) override;
    bool Commit() override;
    bool End(const ScanTotals& totals, const LocalTime& ended) override;
    std::string FailureMessage() const override;
    bool IsJournalFile(const FileIdentity& identity) const override;
    std::string StoppedRunMessage() const override;

    // Where the journal is written; empty until Begin has made it.
    const std::string& Path() const { return m_path; }

private:
    enum class Trouble { None, NotCreated, Incomplete };

    // The DIRECTORY lines that bring a reader to the directory in hand.
    void WriteDirectories();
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
    // The directories from the top to the one in hand. A reader of what was
    // written stands m_readerLevels deep, sharing the first m_shared of them.
    struct Level {
        std::string name;
        FileIdentity identity;
    };
    std::vector<Level> m_levels;
    std::size_t m_shared = 0;
    std::size_t m_readerLevels = 0;
    FileIdentity m_fileIdentity;  // of the journal file, where the store tells it
};
