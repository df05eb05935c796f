#include "ExifContainers.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "ByteOrder.h"

namespace photo {
namespace {

// The segments or chunks walked before giving up: the Exif data comes first
// or nearly so in every writer's files.
constexpr int kMaxSegments = 128;
constexpr int kMaxChunks = 256;
// Reads a PNG's walk may make beside its first 64 KB (see PngHeaders).
constexpr int kMaxPngReads = 64;

const char kExifHeader[] = "Exif\0";  // with the string's own zero: "Exif\0\0"
constexpr std::size_t kExifHeaderSize = 6;

}  // namespace

// Markers from the start of image: every segment before the image data has
// a length, and APP1 "Exif\0\0" holds the TIFF data. The scan stops at the
// start of scan, since what follows is image data.
bool FindJpegExifBlock(FileBytes& file, std::uint64_t start, TiffBlock& block) {
    const std::uint8_t* startOfImage = file.View(start, 2);
    if (!startOfImage || startOfImage[0] != 0xFF || startOfImage[1] != 0xD8) return false;
    std::uint64_t at = start + 2;
    for (int n = 0; n < kMaxSegments; ++n) {
        const std::uint8_t* marker = file.View(at, 2);
        if (!marker || marker[0] != 0xFF) return false;
        const std::uint8_t type = marker[1];
        if (type == 0xFF) {  // fill byte before a marker
            at += 1;
            continue;
        }
        if (type == 0xD9 || type == 0xDA) return false;  // end of image, start of scan
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        const std::uint8_t* lengthBytes = file.View(at + 2, 2);
        if (!lengthBytes) return false;
        const std::uint16_t length = Big16(lengthBytes);  // counts itself
        if (length < 2) return false;
        if (type == 0xE1 && length >= 2 + kExifHeaderSize) {
            const std::uint8_t* header = file.View(at + 4, kExifHeaderSize);
            if (header && std::memcmp(header, kExifHeader, kExifHeaderSize) == 0)
                return file.Block(at + 4 + kExifHeaderSize, length - 2 - kExifHeaderSize, block);
        }
        at += 2 + std::uint64_t{length};
    }
    return false;
}

namespace {

// The chunk headers of a PNG, read as a walk needs them: the first 64 KB
// are at hand, and a header beyond the bytes at hand costs one read of
// FileBytes::kReadAhead there, at most kMaxPngReads of them.
class PngHeaders {
public:
    explicit PngHeaders(FileBytes& file)
        : m_file(file), m_spanSize(file.Available(0, FileBytes::kHeadSize)), m_span(file.View(0, m_spanSize)) {}

    // The 8 bytes of length and type at offset; null when the file has no
    // more or the reads are spent.
    const std::uint8_t* At(std::uint64_t offset) {
        if (!m_span || offset < m_spanStart || offset - m_spanStart > m_spanSize ||
            m_spanSize - (offset - m_spanStart) < 8) {
            if (m_file.Available(offset, 8) < 8 || m_reads == kMaxPngReads) return nullptr;
            ++m_reads;
            m_spanStart = offset;
            m_spanSize = m_file.Available(offset, FileBytes::kReadAhead);
            m_span = m_file.View(offset, m_spanSize);
            if (!m_span) return nullptr;
        }
        return m_span + (offset - m_spanStart);
    }

private:
    FileBytes& m_file;
    std::uint64_t m_spanStart = 0;
    std::size_t m_spanSize;
    const std::uint8_t* m_span;
    int m_reads = 0;
};

bool IsImageChunk(const std::uint8_t* header, std::uint32_t length) {
    return header && Big32(header) == length && IsCode(header + 4, "IDAT");
}

// Encoders write the image data as a run of IDAT chunks of one length
// (bar the last), so the chunk k ahead of one in the run lies k chunk sizes
// on. Probing there with k doubling while the probes hit an IDAT chunk of
// that length, then halving, reaches the run's last such chunk in about
// 2 log2(n) reads for a run of n; the offset of that chunk is returned.
std::uint64_t SkipImageRun(PngHeaders& headers, std::uint64_t at, std::uint32_t length) {
    const std::uint64_t step = 12 + std::uint64_t{length};
    const auto hits = [&](std::uint64_t ahead) {
        const bool inRange = ahead <= (std::numeric_limits<std::uint64_t>::max() - at) / step;
        return inRange && IsImageChunk(headers.At(at + ahead * step), length);
    };
    std::uint64_t ahead = 1;
    while (hits(ahead)) {
        at += ahead * step;
        ahead *= 2;
    }
    while (ahead > 1) {
        ahead /= 2;
        if (hits(ahead)) at += ahead * step;
    }
    return at;
}

// Chunks after the signature: length, type, data, CRC. eXIf holds the TIFF
// data itself and may stand before or after the image data, so the walk goes
// by the chunks' lengths up to IEND, passing runs of image data as
// SkipImageRun does. Within kMaxPngReads reads beside the first 64 KB, so
// that a large PNG without Exif data (most are) costs little.
bool FindInPng(FileBytes& file, TiffBlock& block) {
    PngHeaders headers(file);
    std::uint64_t at = 8;
    bool afterImageChunk = false;
    std::uint32_t previousLength = 0;
    for (int n = 0; n < kMaxChunks; ++n) {
        const std::uint8_t* header = headers.At(at);
        if (!header) return false;
        const std::uint32_t length = Big32(header);
        if (length > 0x7FFFFFFFu || IsCode(header + 4, "IEND")) return false;
        if (IsCode(header + 4, "eXIf")) return file.Block(at + 8, length, block);
        const bool imageChunk = IsCode(header + 4, "IDAT");
        if (imageChunk && afterImageChunk && length == previousLength) at = SkipImageRun(headers, at, length);
        afterImageChunk = imageChunk;
        previousLength = length;
        at += 12 + std::uint64_t{length};
    }
    return false;
}

// RIFF chunks after "WEBP": type, little-endian length, data padded to an
// even length. The EXIF chunk holds the TIFF data, which some writers put
// after "Exif\0\0".
bool FindInWebp(FileBytes& file, TiffBlock& block) {
    const std::uint8_t* riff = file.View(0, 12);
    if (!riff) return false;
    const std::uint64_t riffEnd = 8 + std::uint64_t{Little32(riff + 4)};
    std::uint64_t at = 12;
    for (int n = 0; n < kMaxChunks && at < riffEnd; ++n) {
        const std::uint8_t* header = file.View(at, 8);
        if (!header) return false;
        const std::uint32_t length = Little32(header + 4);
        if (IsCode(header, "EXIF")) {
            std::uint64_t start = at + 8;
            std::uint64_t size = length;
            const std::uint8_t* prefix = size >= kExifHeaderSize ? file.View(start, kExifHeaderSize) : nullptr;
            if (prefix && std::memcmp(prefix, kExifHeader, kExifHeaderSize) == 0) {
                start += kExifHeaderSize;
                size -= kExifHeaderSize;
            }
            return file.Block(start, size, block);
        }
        at += 8 + std::uint64_t{length} + (length & 1);
    }
    return false;
}

}  // namespace

bool FindExifBlock(FileBytes& file, TiffBlock& block) {
    const std::size_t size = file.Available(0, 16);
    const std::uint8_t* start = file.View(0, size);
    if (!start || size < 4) return false;
    static const char kPng[] = "\x89PNG\r\n\x1A\n";
    if (start[0] == 0xFF && start[1] == 0xD8) return FindJpegExifBlock(file, 0, block);
    if ((start[0] == 'I' && start[1] == 'I') || (start[0] == 'M' && start[1] == 'M')) {
        // The TIFF reader checks the magic (TIFF, ORF, RW2).
        return file.Block(0, file.Size(), block);
    }
    if (size >= 8 && std::memcmp(start, kPng, 8) == 0) return FindInPng(file, block);
    if (size >= 12 && IsCode(start, "RIFF") && IsCode(start + 8, "WEBP")) return FindInWebp(file, block);
    if (size >= 8 && IsCode(start + 4, "ftyp")) return FindHeifExifBlock(file, block);
    if (IsRaf(start, size)) return FindRafExifBlock(file, block);
    return false;
}

}  // namespace photo
