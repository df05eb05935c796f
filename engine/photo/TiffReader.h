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

// A date text and the sub-seconds that refine it; each empty when absent or
// not readable as ASCII.
struct DateTexts {
    AsciiValue dateTime;
    AsciiValue subSeconds;
};

// The date texts of IFD0 and the Exif IFD.
struct ExifDateTexts {
    DateTexts original;   // DateTimeOriginal 0x9003, SubSecTimeOriginal 0x9291
    DateTexts digitized;  // DateTimeDigitized 0x9004, SubSecTimeDigitized 0x9292
    DateTexts modified;   // IFD0's DateTime 0x0132, SubSecTime 0x9290
};

// Reads the TIFF structure in block (header "II" or "MM", magic 42 or the
// ORF and RW2 variants): IFD0's DateTime, and by IFD0 or the IFDs chained to
// it the Exif IFD, whose dates and sub-seconds it copies. A value that is
// not ASCII, longer than 32 bytes or outside the block stays empty, and so
// do the Exif IFD's when it cannot be read. False when the header or IFD0
// cannot be read.
bool ReadExifDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts);

// The same of a TIFF structure whose first IFD is the Exif IFD itself, as
// CR3's CMT2 box holds it.
bool ReadExifIfdDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts);

}  // namespace photo
