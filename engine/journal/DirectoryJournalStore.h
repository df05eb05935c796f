#pragma once

#include <memory>
#include <string>
#include <vector>

#include "JournalReplacing.h"
#include "JournalStore.h"

// The user's journals in one directory of the platform's file system: what
// the platforms' stores share. The platform says where the user's directory
// lies and makes, lists, opens and removes the files.
class DirectoryJournalStore : public IJournalStore {
public:
    std::string Directory() const override;
    std::unique_ptr<IJournalFile> Create(const std::string& name, std::string& fullPath, bool& taken) override;
    std::vector<std::string> Names() override;
    std::string PathOf(const std::string& name) const override;
    std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) override;

protected:
    // directory: the store's own; empty: the user's, looked up each time it
    // is needed, so that it follows the environment. separator: the one
    // between the directory and a name.
    DirectoryJournalStore(std::string directory, char separator)
        : m_directory(std::move(directory)), m_separator(separator) {}

    // The user's journal directory; empty when the platform names none.
    virtual std::string UserJournalDirectory() const = 0;
    // Makes the directory and its missing parents; false when it is no
    // directory then.
    virtual bool MakeDirectories(const std::string& path) = 0;
    // The names of the regular files in the directory; none when it cannot
    // be listed.
    virtual std::vector<std::string> FileNames(const std::string& directory) = 0;
    // A new file at path, open for writing; null when it cannot be made, and
    // then taken tells that a file of that name exists already.
    virtual std::unique_ptr<IJournalFile> CreateNew(const std::string& path, bool& taken) = 0;
    // The file at path, made when missing, open for reading and writing as
    // it is, not emptied.
    virtual std::unique_ptr<IReplaceableJournalFile> OpenToReplace(const std::string& path) = 0;

private:
    std::string m_directory;  // empty: the user's
    char m_separator;
};
