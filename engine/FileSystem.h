#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "PathRules.h"

// What tells one file from another beyond its name, as the listing delivered
// it: POSIX gives device and inode (third part 0); Windows gives size,
// creation and last-write time. Zero when unknown.
struct FileIdentity {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint64_t third = 0;
    bool operator==(const FileIdentity& other) const {
        return first == other.first && second == other.second && third == other.third;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// One entry of a directory listing. The listing may reuse the same object for
// every entry; a sink that keeps something copies it.
struct DirEntry {
    std::string name;
    std::string fullPath;  // listed directory made absolute, separator, name
    bool isDirectory = false;
    bool isDots = false;   // "." or ".."
    bool isLink = false;   // a directory reached through a link: never descended into
    FileIdentity identity;
};

enum class RenameResult {
    Done,
    TargetExists,  // refused because the new name is taken (never replaced)
    Failed,
};

// What the engine needs of a file system.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    virtual const PathRules& Rules() const = 0;

    // Delivers every entry, in the platform's order. False when the listing
    // cannot start (no such directory, nothing matched at all).
    virtual bool ListDirectory(const std::string& directory,
                               const std::function<void(const DirEntry&)>& sink) = 0;

    // Whether an entry with this full path exists, file or directory.
    virtual bool IsTaken(const std::string& fullPath) = 0;

    // The identity of the entry at this full path, as a listing would give
    // it; false when there is none (a link is not followed).
    virtual bool Identify(const std::string& fullPath, FileIdentity& identity) = 0;

    // Renames without ever replacing an existing entry.
    virtual RenameResult Rename(const std::string& from, const std::string& to) = 0;

    // Two names are the same entry exactly when their keys are equal. The
    // default compares bytes; a case-insensitive file system folds case. The
    // fold goes character by character, keeping length and order, so the key
    // of a name begins with the key of each of its beginnings.
    virtual void NameKey(std::string_view name, std::string& key) const { key.assign(name); }
};
