#pragma once

#include <set>
#include <string>
#include <vector>

#include "JournalReplacing.h"
#include "JournalStore.h"
#include "StdioJournalFile.h"

// A journal store whose files lie side by side in the test's temporary
// directory, each name given a prefix of its own; removed with the store.
// Names it did not make can be added to its listing. Like the platforms'
// stores it writes anew only over a journal or an empty file.
class FlatJournalStore : public IJournalStore {
public:
    explicit FlatJournalStore(const std::string& prefix);
    ~FlatJournalStore() override;
    FlatJournalStore(const FlatJournalStore&) = delete;
    FlatJournalStore& operator=(const FlatJournalStore&) = delete;

    // An existing file, empty, as another program or an older run left it.
    void AddFile(const std::string& name);
    // Create fails for every name, as for a directory that cannot be made.
    bool refuseCreate = false;
    // Full paths of journals whose run is still going: opened to read, they
    // say they are in use; they cannot be opened to write or to undo.
    std::set<std::string> running;
    // Full paths of journals that an undo holds open, as it holds them locked.
    const std::set<std::string>& Undoing() const { return m_undoing; }

    const std::set<std::string>& Files() const { return m_names; }

    std::string Directory() const override { return m_base; }
    std::unique_ptr<IJournalFile> Create(const std::string& name, std::string& fullPath, bool& taken) override;
    std::vector<std::string> Names() override { return {m_names.begin(), m_names.end()}; }
    std::string PathOf(const std::string& name) const override { return m_base + name; }
    bool RemovePath(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToUndo(const std::string& path, bool& inUse) override;

private:
    class UndoFile;

    std::string m_base;  // the temporary directory and the prefix
    std::set<std::string> m_names;
    std::set<std::string> m_undoing;
};
