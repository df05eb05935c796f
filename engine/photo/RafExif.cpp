#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "ExifContainers.h"

// Fujifilm's RAF: a header of fixed fields, among them where the embedded
// JPEG preview lies, whose Exif data is the file's.

namespace photo {
namespace {

constexpr char kRafMagic[] = "FUJIFILMCCD-RAW ";
constexpr std::size_t kRafMagicSize = 16;
constexpr std::uint64_t kJpegOffsetField = 84;  // big-endian offset, then length

}  // namespace

bool IsRaf(const std::uint8_t* start, std::size_t size) {
    return size >= kRafMagicSize && std::memcmp(start, kRafMagic, kRafMagicSize) == 0;
}

bool FindRafExifBlock(FileBytes& file, TiffBlock& block) {
    const std::uint8_t* fields = file.View(kJpegOffsetField, 8);
    if (!fields) return false;
    const std::uint64_t jpegOffset = Big32(fields);
    const std::uint64_t jpegLength = Big32(fields + 4);
    if (jpegOffset < kJpegOffsetField + 8 || jpegOffset >= file.Size()) return false;
    const std::uint64_t jpegEnd = jpegOffset + jpegLength;
    if (!FindJpegExifBlock(file, jpegOffset, block) || block.offset >= jpegEnd) return false;
    block.size = std::min(block.size, jpegEnd - block.offset);
    return true;
}

}  // namespace photo
