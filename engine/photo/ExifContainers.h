#pragma once

#include "FileBytes.h"

namespace photo {

// Finds the Exif data of a file by its container, told by its first bytes:
// JPEG (the APP1 segment "Exif\0\0"), TIFF and the raw files built on it
// (the whole file), PNG (the eXIf chunk), WebP (the EXIF chunk) and ISO media
// files such as HEIF (the item of type Exif). False when the container is
// none of these or holds no Exif data where it may stand.
bool FindExifBlock(FileBytes& file, TiffBlock& block);

// The ISO media part of it (HeifExif.cpp): the file begins with a box
// "ftyp".
bool FindHeifExifBlock(FileBytes& file, TiffBlock& block);

}  // namespace photo
