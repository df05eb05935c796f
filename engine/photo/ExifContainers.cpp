#include "ExifContainers.h"

#include <cstring>

#include "ByteOrder.h"

namespace photo {
namespace {

// The segments or chunks walked before giving up: the Exif data comes first
// or nearly so in every writer's files.
constexpr int kMaxSegments = 128;
constexpr int kMaxChunks = 256;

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

// Chunks after the signature: length, type, data, CRC. eXIf holds the TIFF
// data itself; it must come before the image data.
bool FindInPng(FileBytes& file, TiffBlock& block) {
    std::uint64_t at = 8;
    for (int n = 0; n < kMaxChunks; ++n) {
        const std::uint8_t* header = file.View(at, 8);
        if (!header) return false;
        const std::uint32_t length = Big32(header);
        if (length > 0x7FFFFFFFu) return false;
        if (IsCode(header + 4, "IDAT") || IsCode(header + 4, "IEND")) return false;
        if (IsCode(header + 4, "eXIf")) return file.Block(at + 8, length, block);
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
