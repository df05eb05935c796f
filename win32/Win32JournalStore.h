#pragma once

#include <string>

#include "DirectoryJournalStore.h"

// The user's journals on Windows: %LOCALAPPDATA%\Kadrix\journal.
class Win32JournalStore : public DirectoryJournalStore {
public:
    Win32JournalStore() : Win32JournalStore(std::string()) {}
    explicit Win32JournalStore(std::string directory) : DirectoryJournalStore(std::move(directory), '\\') {}

    bool RemovePath(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToUndo(const std::string& path, bool& inUse) override;

    // The user's journal directory; empty when the system names no local
    // application data.
    static std::string UserDirectory();

private:
    std::string UserJournalDirectory() const override { return UserDirectory(); }
    // A drive or a share at the front cannot be made and is there when the
    // rest can be.
    bool MakeDirectories(const std::string& path) override;
    std::vector<std::string> FileNames(const std::string& directory) override;
    std::unique_ptr<IJournalFile> CreateNew(const std::string& path, bool& taken) override;
    std::unique_ptr<IReplaceableJournalFile> OpenToReplace(const std::string& path) override;
};
