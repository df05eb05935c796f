#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "FileSystem.h"

// The names of one directory as its listing delivered them, kept current with
// every rename the scan makes (or, simulating, would make). It answers the
// taken test without asking the file system, comparing names the way the file
// system does.
class DirectoryView {
public:
    explicit DirectoryView(const IFileSystem& fileSystem) : m_fileSystem(fileSystem) {}

    void Add(std::string_view name);
    void Remove(std::string_view name);
    bool IsTaken(std::string_view name);
    void Clear() { std::unordered_set<std::string>().swap(m_keys); }

private:
    const IFileSystem& m_fileSystem;
    std::unordered_set<std::string> m_keys;
    std::string m_key;  // scratch, so a lookup allocates nothing
};
