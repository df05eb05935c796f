#pragma once

#include <string>

#include "JournalStore.h"

// The user's journals on POSIX: $XDG_STATE_HOME/kadrix/journal, by default
// ~/.local/state/kadrix/journal. Directories are made for the user alone
// (0700), journals readable by the user alone (0600): they name files.
class PosixJournalStore : public IJournalStore {
public:
    // The directory is looked up each time it is needed, so that it follows
    // the environment.
    PosixJournalStore() = default;
    explicit PosixJournalStore(std::string directory) : m_directory(std::move(directory)) {}

    std::string Directory() const override;
    std::unique_ptr<IJournalFile> Create(const std::string& name, std::string& fullPath, bool& taken) override;
    std::vector<std::string> Names() override;
    std::string PathOf(const std::string& name) const override;
    bool RemovePath(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToAppend(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) override;

    // The user's journal directory as the environment names it; empty when
    // there is no home.
    static std::string UserDirectory();

private:
    std::string m_directory;  // empty: the user's
};
