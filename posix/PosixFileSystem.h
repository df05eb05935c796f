#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FileSystem.h"

// The engine's file system over POSIX calls. Listings come in the order in
// which Windows lists an NTFS directory, so the same files get the same numbers
// on both systems; symbolic links are reported, never followed into; a rename
// never replaces.
class PosixFileSystem : public IFileSystem {
public:
    PosixFileSystem() = default;
    ~PosixFileSystem() override;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    const PathRules& Rules() const override { return kPosixPathRules; }
    bool ListDirectory(const std::string& directory,
                       const std::function<void(const DirEntry&)>& sink) override;
    bool IsTaken(const std::string& fullPath) override;
    bool Identify(const std::string& fullPath, FileIdentity& identity) override;
    RenameResult Rename(const std::string& from, const std::string& to) override;

private:
    enum class Kind : std::uint8_t { File, Directory, LinkToDirectory, Link };
    struct Entry {
        std::uint32_t offset;  // into m_names
        std::uint16_t length;
        Kind kind;
    };

    bool ReadEntries(int directoryFd);
    void SortEntries();
    void ForgetListedDirectory();
    // The name within the directory listed last, or null when path is elsewhere.
    const char* NameInListedDirectory(const std::string& path) const;

    // The directory listed last stays open: renames inside it go through its
    // descriptor and spare the kernel the walk down the whole path.
    int m_listedFd = -1;
    std::string m_listedPrefix;  // its real path and a separator

    // The names of one listing, back to back, and their entries; reused.
    std::string m_names;
    std::string m_folded;  // the same, upper-cased a to z
    std::vector<Entry> m_entries;
    DirEntry m_entry;
};
