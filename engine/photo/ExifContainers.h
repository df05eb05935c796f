#pragma once

#include "FileBytes.h"

namespace photo {

// Finds the Exif data of a file by its container, told by its first bytes:
// JPEG (the APP1 segment "Exif\0\0"), TIFF and the raw files built on it
// (the whole file), RAF (the embedded JPEG's), PNG (the eXIf chunk), WebP (the EXIF chunk) and ISO media
// files such as HEIF (the item of type Exif). False when the container is
// none of these or holds no Exif data where it may stand.
bool FindExifBlock(FileBytes& file, TiffBlock& block);

// The ISO media part of it (HeifExif.cpp): the file begins with a box
// "ftyp".
bool FindHeifExifBlock(FileBytes& file, TiffBlock& block);

// The JPEG part of it: the JPEG that begins at start (a whole file, or one
// embedded in another).
bool FindJpegExifBlock(FileBytes& file, std::uint64_t start, TiffBlock& block);

// The RAF part of it (RafExif.cpp): whether a file's first bytes are a RAF
// header, and the Exif data of the JPEG it points to.
bool IsRaf(const std::uint8_t* start, std::size_t size);
bool FindRafExifBlock(FileBytes& file, TiffBlock& block);

}  // namespace photo
