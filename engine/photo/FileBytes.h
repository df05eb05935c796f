#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ByteSource.h"

namespace photo {

// Where a TIFF structure (the Exif data) lies in a file. offset + size never
// passes the end of the file.
struct TiffBlock {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The bytes of one file as the reader sees them: the first 64 KB read once,
// and any other part read on demand into one buffer of 64 KB, at least 4 KB
// at a time, since what is read next (an IFD's values, the TIFF data after a
// segment header) usually follows closely. Every access is checked against
// the end of the file, so that no offset or count taken from the file can
// reach past it.
class FileBytes {
public:
    static constexpr std::size_t kHeadSize = 64 * 1024;
    static constexpr std::size_t kViewLimit = 64 * 1024;
    static constexpr std::size_t kReadAhead = 4 * 1024;

    explicit FileBytes(IByteSource& file);
    // Leaves its buffers to the next FileBytes of this thread.
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The size the reads can reach: the reported size, or less when the
    // first read ended sooner.
    std::uint64_t Size() const { return m_size; }

    // How many bytes there are at offset, at most limit.
    std::size_t Available(std::uint64_t offset, std::size_t limit) const;

    // size contiguous bytes at offset, or null when the file has fewer or
    // size passes kViewLimit. Valid until the next call.
    const std::uint8_t* View(std::uint64_t offset, std::size_t size);

    // The block of size bytes at offset, cut at the end of the file; false
    // when it starts at or past the end.
    bool Block(std::uint64_t offset, std::uint64_t size, TiffBlock& block) const;

private:
    // Reads until size bytes are in or the file gives no more; how many came.
    std::size_t ReadFully(std::uint64_t offset, std::uint8_t* buffer, std::size_t size);

    IByteSource& m_file;
    std::uint64_t m_size = 0;
    // kHeadSize bytes, not cleared before the read: only the bytes read are
    // ever looked at, so that the last file's buffers serve the next.
    std::unique_ptr<std::uint8_t[]> m_head;
    std::size_t m_headSize = 0;
    // kViewLimit bytes once first needed, not cleared either: a video's
    // movie box after its media data needs it in every file.
    std::unique_ptr<std::uint8_t[]> m_window;
    std::uint64_t m_windowOffset = 0;
    std::size_t m_windowSize = 0;  // 0: nothing read into it
};

}  // namespace photo
