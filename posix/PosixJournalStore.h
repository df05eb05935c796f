#pragma once

#include <string>

#include "DirectoryJournalStore.h"

// The user's journals on POSIX: $XDG_STATE_HOME/kadrix/journal, by default
// ~/.local/state/kadrix/journal. Directories are made for the user alone
// (0700), journals readable by the user alone (0600): they name files.
class PosixJournalStore : public DirectoryJournalStore {
public:
    PosixJournalStore() : PosixJournalStore(std::string()) {}
    explicit PosixJournalStore(std::string directory) : DirectoryJournalStore(std::move(directory), '/') {}

    bool RemovePath(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToUndo(const std::string& path, bool& inUse) override;

    // The user's journal directory as the environment names it; empty when
    // there is no home.
    static std::string UserDirectory();

private:
    std::string UserJournalDirectory() const override { return UserDirectory(); }
    bool MakeDirectories(const std::string& path) override;
    std::vector<std::string> FileNames(const std::string& directory) override;
    std::unique_ptr<IJournalFile> CreateNew(const std::string& path, bool& taken) override;
    std::unique_ptr<IReplaceableJournalFile> OpenToReplace(const std::string& path) override;
};
