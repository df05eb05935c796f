/*
 * Joins directory, separator and name into a journal's path and hands the work on the files to the
 * platform's overrides. Without any directory, Create gives null and Names an empty list.
 */
#include "DirectoryJournalStore.h"

std::string DirectoryJournalStore::Directory() const {
    return m_directory.empty() ? UserJournalDirectory() : m_directory;
}

std::string DirectoryJournalStore::PathOf(const std::string& name) const { return Directory() + m_separator + name; }

std::unique_ptr<IJournalFile> DirectoryJournalStore::Create(const std::string& name, std::string& fullPath,
                                                            bool& taken) {
    taken = false;
    // Looked up once, so that the directory made is the one in the path.
    const std::string directory = Directory();
    if (directory.empty()) return nullptr;
    // Set before anything is made, so that a failure message can name the path.
    fullPath = directory + m_separator + name;
    if (!MakeDirectories(directory)) return nullptr;
    return CreateNew(fullPath, taken);
}

std::vector<std::string> DirectoryJournalStore::Names() {
    const std::string directory = Directory();
    return directory.empty() ? std::vector<std::string>() : FileNames(directory);
}

std::unique_ptr<IJournalFile> DirectoryJournalStore::OpenToWrite(const std::string& path) {
    // Not emptied on opening: what is no journal is found out first, and kept.
    std::unique_ptr<IReplaceableJournalFile> file = OpenToReplace(path);
    if (file == nullptr || !EmptyForJournal(*file)) return nullptr;
    return file;
}
