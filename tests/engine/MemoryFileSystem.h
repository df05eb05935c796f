#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FileSystem.h"

// A file system in memory with Windows name rules: names compare without
// regard to case, a rename never replaces, each directory lists its entries in
// the order the test gives them. Paths are absolute, C:\ style.
class MemoryFileSystem : public IFileSystem {
public:
    // Adds a directory (and its parents) or a file. Entries are listed in the
    // order they were added, unless SetOrder says otherwise.
    void AddDirectory(const std::string& path);
    void AddFile(const std::string& path);
    void AddLink(const std::string& path);  // a directory entry that is a link
    // A file's bytes, which OpenToRead gives (none until set), and its last
    // write, which LastWrite tells (it cannot until set).
    void SetContent(const std::string& path, std::vector<std::uint8_t> bytes);
    void SetLastWrite(const std::string& path, const WriteTime& time);
    // Lists the directory's entries in this order (names), the rest after them.
    void SetOrder(const std::string& directory, const std::vector<std::string>& names);
    // Renames to this full path fail (as a file in use would).
    void FailRenamesTo(const std::string& target) { m_failingTargets.insert(Key(target)); }
    // Creates a file when the scan first tries to rename onto this path, so the
    // target appears between the listing and the rename.
    void AppearOnRename(const std::string& target) { m_appearing.insert(Key(target)); }

    // The names in a directory, in listing order.
    std::vector<std::string> Names(const std::string& directory) const;
    bool Exists(const std::string& path) const { return m_entries.count(Key(path)) != 0; }

    bool listsIdentities = true;  // false: listings deliver no identity, as some platforms' may
    int renameCalls = 0;
    int listCalls = 0;
    int openToReadCalls = 0;
    int lastWriteCalls = 0;
    int filesRead = 0;         // opened files whose bytes were read
    int openFiles = 0;         // opened to read, not yet closed
    int mostOpenFiles = 0;

    const PathRules& Rules() const override { return kWindowsPathRules; }
    void NameKey(std::string_view name, std::string& key) const override;
    void OrderKey(std::string_view name, std::string& key) const override { NameKey(name, key); }
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;
    // A real file opened for appending: the tests read the log back.
    std::unique_ptr<ILogFile> OpenLog(const std::string& path) override;

    // What a directory object does, by full paths.
    virtual bool Identify(const std::string& fullPath, FileIdentity& identity);
    virtual RenameResult Rename(const std::string& from, const std::string& to);
    virtual std::unique_ptr<IByteSource> OpenToRead(const std::string& fullPath);
    virtual bool LastWrite(const std::string& fullPath, WriteTime& time);
    bool List(const std::string& directory, const std::function<void(const DirEntry&)>& sink);
    bool IsOpenableDirectory(const std::string& path) const;

private:
    struct Entry {
        std::string path;  // as spelt when created
        bool isDirectory = false;
        bool isLink = false;
        long order = 0;
        std::uint64_t id = 0;  // given at creation, kept by renames
        std::vector<std::uint8_t> content;
        bool hasLastWrite = false;
        WriteTime lastWrite;
    };

    std::string Key(std::string_view path) const;
    static std::string Parent(const std::string& path);
    static std::string Leaf(const std::string& path);
    void Add(const std::string& path, bool isDirectory, bool isLink);

    std::map<std::string, Entry> m_entries;  // by key of the full path
    std::set<std::string> m_failingTargets;
    std::set<std::string> m_appearing;
    long m_nextOrder = 0;
    std::uint64_t m_nextId = 1;
};
