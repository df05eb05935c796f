#pragma once

#include "ByteSource.h"
#include "CalendarTime.h"

// Reads when a photo was taken from its Exif data: DateTimeOriginal with
// SubSecTimeOriginal, else DateTimeDigitized (CreateDate) with
// SubSecTimeDigitized, else IFD0's DateTime with SubSecTime; a date that is
// absent or no valid date passes to the next. From a JPEG, a TIFF or a
// TIFF-based raw file (DNG, CR2, NEF, ARW, ORF, RW2), a CR3, a RAF, a
// HEIF/HEIC, a PNG or a WebP file; a video's (MP4, MOV, M4V, 3GP) from its
// movie box (see MovieDate.h). False when the file holds no valid date; date
// is then left as it was. Any file may be hostile: reads are bounded (one of
// the first 64 KB covers nearly every file; a few small ones more where the
// Exif data lies beyond, up to 64 of 4 KB where a PNG's chunks lead there)
// and nothing is allocated by a size the file gives.
bool ReadDateTaken(IByteSource& file, CalendarTime& date);
