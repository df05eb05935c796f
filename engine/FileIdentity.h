#pragma once

#include <cstdint>

// What tells one file from another beyond its name. A listing gives what it
// can cheaply: POSIX device and inode, Windows volume serial and file id.
// IDirectory::Identify gives one that a file made later under the same name
// cannot have: POSIX adds the birth time where the file system keeps one,
// else the inode's generation, else size and last-write time; on Windows the
// listing's is that one already (NTFS file ids carry a sequence number). A
// journal may record only the two leading parts where Identify gives a birth
// in the third: the file is then the one with those parts born before the
// journal's bound (see IsRecordedFile). All zero when unknown.
struct FileIdentity {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint64_t third = 0;
    std::uint64_t fourth = 0;
    bool IsKnown() const { return first != 0 || second != 0 || third != 0 || fourth != 0; }
    bool operator==(const FileIdentity& other) const {
        return first == other.first && second == other.second && third == other.third && fourth == other.fourth;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Whether found, as IDirectory::Identify gives it, is the file a journal
// recorded as recorded. A record of the two leading parts only takes a file
// born before bornBefore, or one whose identity tells no birth.
inline bool IsRecordedFile(const FileIdentity& found, const FileIdentity& recorded, std::uint64_t bornBefore) {
    if (recorded.third != 0 || recorded.fourth != 0) return found == recorded;
    return found.first == recorded.first && found.second == recorded.second && found.fourth == 0 &&
           (found.third == 0 || found.third < bornBefore);
}
