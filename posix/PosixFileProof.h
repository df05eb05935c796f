#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// What tells a directory's files from one made later under a freed inode,
// decided once for each file system:
// - Birth: it keeps each file's birth to the nanosecond and gives an inode
//   number to one inode only while it lives; the listing's device and inode
//   and a birth before the run began name the file, at no cost per file.
// - Generation: it keeps no birth (ext4 with 128-byte inodes, tmpfs before
//   it had one), but hands out file handles, which hold the inode's
//   generation: one call per file.
// - Content: neither (an overlay, whose copy-up makes a file anew at its
//   first rename): size and last write stand in.
enum class FileProof : std::uint8_t { Birth, Generation, Content };

// The proofs of the file systems met so far, by device.
class FileProofs {
public:
    // Of the file system that holds the directory open as fd, on device.
    FileProof Of(int directoryFd, std::uint64_t device);

private:
    std::vector<std::pair<std::uint64_t, FileProof>> m_known;
};

// The file handle of the entry of this name, as one number (its bytes
// hashed; never zero); false where the file system gives none. A link is
// not followed.
bool HandleNumberOf(int directoryFd, const char* name, std::uint64_t& number);
