#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "FileBytes.h"

namespace photo {

// An ASCII value copied out of the file, its closing zero included.
struct AsciiValue {
    std::array<char, 32> bytes{};
    std::size_t length = 0;
    std::string_view Text() const { return {bytes.data(), length}; }
};

// The date texts of the Exif IFD.
struct ExifDateTexts {
    AsciiValue dateTimeOriginal;     // tag 0x9003
    AsciiValue subSecTimeOriginal;   // tag 0x9291; empty when absent
};

// Reads the TIFF structure in block (header "II" or "MM", magic 42 or the
// ORF and RW2 variants): follows IFD0 and the IFDs chained to it to the Exif
// IFD and copies its DateTimeOriginal and SubSecTimeOriginal. False when
// there is no DateTimeOriginal of type ASCII and at most 32 bytes, or the
// structure is broken on the way there.
bool ReadExifDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts);

// The same of a TIFF structure whose first IFD is the Exif IFD itself, as
// CR3's CMT2 box holds it.
bool ReadExifIfdDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts);

}  // namespace photo
