#pragma once

#include "FileBytes.h"
#include "IsoBoxes.h"

namespace photo {

// The Exif data of a Canon CR3 file: in the movie box, Canon's uuid box
// (85c0b687-820f-11e0-8111-f4ce462b6a48) holds two TIFF structures of
// their own, CMT1 with IFD0 and CMT2 whose first IFD is the Exif IFD.
struct CanonRawExif {
    bool hasIfd0 = false;
    TiffBlock ifd0;  // CMT1
    bool hasExifIfd = false;
    TiffBlock exifIfd;  // CMT2
};

// False when moov holds no Canon uuid box: the file is no CR3 then.
bool FindCanonRawExif(IsoFile& file, const IsoBox& moov, CanonRawExif& exif);

}  // namespace photo
