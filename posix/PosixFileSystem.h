#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "PosixBirthClock.h"
#include "PosixFileProof.h"

// The engine's file system over POSIX calls. The tree is walked by directory
// descriptors: each subdirectory is opened through its parent's descriptor
// without following a link, and listed and renamed in through its own, so
// that what happens to the paths meanwhile cannot lead a run out of its tree.
// Listings come in the order in which Windows lists an NTFS directory, so the
// same files get the same numbers on both systems; a rename never replaces.
class PosixFileSystem : public IFileSystem {
public:
    // Raises the limit of open descriptors as far as allowed: the walk holds
    // one for the top, for the directory in hand and for each directory on
    // the way down to it that has subdirectories still to enter.
    PosixFileSystem();

    const PathRules& Rules() const override { return kPosixPathRules; }
    void NameKey(std::string_view name, std::string& key) const override { key.assign(name); }
    // Names compare byte for byte; the order by name folds them (PosixOrderKey).
    void OrderKey(std::string_view name, std::string& key) const override;
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;
    std::unique_ptr<ILogFile> OpenLog(const std::string& path) override;

    // The reading and sorting of one listing; its buffers serve every directory.
    class Listing {
    public:
        // self: the directory's own identity as its parent's listing gives
        // it, the inode of its "." entry (the opened directory's inode where
        // the file system lists no "."), so that both come from one source:
        // on an overlay across file systems a directory's entry and its "."
        // give the inode of its layer, its st_ino the overlay's own.
        bool Read(int directoryFd, const std::function<void(const DirEntry&)>& sink, FileIdentity& self);

    private:
        enum class Kind : std::uint8_t { File, Special, Directory, LinkToDirectory, Link };
        struct Entry {
            std::uint64_t head;  // the first 16 folded bytes, big-endian, zero-padded:
            std::uint64_t tail;  // ordered as numbers, they order as the bytes
            std::uint32_t offset;  // into m_names
            std::uint16_t length;
            Kind kind;
            std::uint64_t inode;
        };
        // size: the directory's own, which tells roughly how much to make room for.
        bool ReadEntries(int directoryFd, std::int64_t size);
        void SortEntries();

        // The names of one listing, back to back, and the same upper-cased a
        // to z; vectors, whose appending the compiler sees through.
        std::vector<char> m_names;
        std::vector<char> m_folded;
        std::vector<Entry> m_entries;
    };

    // What the directories of one file system object share.
    struct Shared {
        Listing listing;
        FileProofs proofs;
        BirthClock births;
    };

private:
    Shared m_shared;
};
