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

// A file read as ISO base media: its bytes, and a count of the box headers
// read over every walk of it, so that no nesting of boxes multiplies the
// reads. Real files need a few dozen headers.
class IsoFile {
public:
    static constexpr int kMaxBoxHeaders = 128;

    explicit IsoFile(FileBytes& bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const { return m_bytes.Size(); }
    std::size_t Available(std::uint64_t offset, std::size_t limit) const { return m_bytes.Available(offset, limit); }
    const std::uint8_t* View(std::uint64_t offset, std::size_t size) { return m_bytes.View(offset, size); }
    bool Block(std::uint64_t offset, std::uint64_t size, TiffBlock& block) const {
        return m_bytes.Block(offset, size, block);
    }
    // Whether another box header may be read; counts it.
    bool TakeHeader() {
        if (m_headersLeft == 0) return false;
        --m_headersLeft;
        return true;
    }

private:
    FileBytes& m_bytes;
    int m_headersLeft = kMaxBoxHeaders;
};

// The boxes of a span of the file, walked by their headers alone: each step
// reads one header, so that a box of gigabytes (the media data) costs no
// more than a small one.
class IsoBoxWalk {
public:
    IsoBoxWalk(IsoFile& file, std::uint64_t begin, std::uint64_t end);

    // The next box; false at the span's end, when the file's headers are
    // used up, or at a broken header (a size smaller than the header),
    // which ends the walk.
    bool Next(IsoBox& box);

    // The first box of this type from here on.
    bool Find(const char (&type)[5], IsoBox& box);

private:
    bool Stop();

    IsoFile& m_file;
    std::uint64_t m_at;
    std::uint64_t m_end;
};

// The top-level boxes of the whole file.
inline IsoBoxWalk TopLevelBoxes(IsoFile& file) { return IsoBoxWalk(file, 0, file.Size()); }

// The boxes inside a box; skip: the bytes of the content before them (a
// full box's version and flags, a uuid box's identifier).
inline IsoBoxWalk ChildBoxes(IsoFile& file, const IsoBox& box, std::uint64_t skip = 0) {
    const std::uint64_t begin = box.contentOffset + (skip < box.contentSize ? skip : box.contentSize);
    return IsoBoxWalk(file, begin, box.contentOffset + box.contentSize);
}

// The movie box "moov" of a file whose first box is one that QuickTime and
// ISO media files begin with (ftyp, or in older MOV files wide, free, skip,
// mdat or moov itself).
bool FindMovieBox(IsoFile& file, IsoBox& moov);

}  // namespace photo
