#pragma once

#include <cstdint>

#include "FileBytes.h"

namespace photo {

// One box of an ISO base media file (MP4, MOV, CR3, HEIF), as its header
// gives it: a size (32 bits, 1 for a 64-bit size after the type, 0 for "up
// to the end of what encloses it"), a type, then the content.
struct IsoBox {
    std::uint8_t type[4] = {};
    std::uint64_t contentOffset = 0;
    std::uint64_t contentSize = 0;  // cut where the enclosing span ends
};

// The boxes of a span of the file, walked by their headers alone: each step
// reads one header, so that a box of gigabytes (the media data) costs no
// more than a small one. At most kMaxBoxes of one span are walked.
class IsoBoxWalk {
public:
    static constexpr int kMaxBoxes = 64;

    IsoBoxWalk(FileBytes& file, std::uint64_t begin, std::uint64_t end);

    // The next box; false at the span's end, after kMaxBoxes, or at a
    // broken header (a size smaller than the header), which ends the walk.
    bool Next(IsoBox& box);

    // The first box of this type from here on.
    bool Find(const char (&type)[5], IsoBox& box);

private:
    bool Stop();

    FileBytes& m_file;
    std::uint64_t m_at;
    std::uint64_t m_end;
    int m_walked = 0;
};

// The top-level boxes of the whole file.
inline IsoBoxWalk TopLevelBoxes(FileBytes& file) { return IsoBoxWalk(file, 0, file.Size()); }

// The boxes inside a box; skip: the bytes of the content before them (a
// full box's version and flags, a uuid box's identifier).
inline IsoBoxWalk ChildBoxes(FileBytes& file, const IsoBox& box, std::uint64_t skip = 0) {
    const std::uint64_t begin = box.contentOffset + (skip < box.contentSize ? skip : box.contentSize);
    return IsoBoxWalk(file, begin, box.contentOffset + box.contentSize);
}

// The movie box "moov" of a file whose first box is one that QuickTime and
// ISO media files begin with (ftyp, or in older MOV files wide, free, skip,
// mdat or moov itself).
bool FindMovieBox(FileBytes& file, IsoBox& moov);

}  // namespace photo
