#pragma once

#include <string>

#include "JournalStore.h"

// The user's journals on Windows: %LOCALAPPDATA%\Kadrix\journal.
class Win32JournalStore : public IJournalStore {
public:
    // The directory is looked up each time it is needed, so that it follows
    // the environment.
    Win32JournalStore() = default;
    explicit Win32JournalStore(std::string directory) : m_directory(std::move(directory)) {}

    std::string Directory() const override;
    std::unique_ptr<IJournalFile> Create(const std::string& name, std::string& fullPath, bool& taken) override;
    std::vector<std::string> Names() override;
    std::string PathOf(const std::string& name) const override;
    bool RemovePath(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToAppend(const std::string& path) override;
    std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) override;

    // The user's journal directory; empty when the system names no local
    // application data.
    static std::string UserDirectory();

private:
    std::string m_directory;  // empty: the user's
};
