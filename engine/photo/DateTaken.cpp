#include "DateTaken.h"

#include "CanonRawExif.h"
#include "ExifContainers.h"
#include "ExifDate.h"
#include "FileBytes.h"
#include "IsoBoxes.h"
#include "MovieDate.h"
#include "TiffReader.h"

namespace {

bool DateOfTexts(const photo::ExifDateTexts& texts, CalendarTime& date) {
    CalendarTime taken;
    if (!photo::ParseExifDateTime(texts.dateTimeOriginal.Text(), taken)) return false;
    // A sub-second value that is not digits leaves the date whole seconds.
    int nanosecond = 0;
    if (photo::ParseSubSeconds(texts.subSecTimeOriginal.Text(), nanosecond)) taken.nanosecond = nanosecond;
    date = taken;
    return true;
}

}  // namespace

bool ReadDateTaken(IByteSource& source, CalendarTime& date) {
    photo::FileBytes file(source);
    photo::TiffBlock block;
    photo::ExifDateTexts texts;
    if (photo::FindExifBlock(file, block))
        return photo::ReadExifDateTexts(file, block, texts) && DateOfTexts(texts, date);
    // ISO media files without an Exif item: CR3 raws and videos.
    photo::IsoFile iso(file);
    photo::IsoBox moov;
    if (!photo::FindMovieBox(iso, moov)) return false;
    photo::CanonRawExif canon;
    if (photo::FindCanonRawExif(iso, moov, canon))
        return canon.hasExifIfd && photo::ReadExifIfdDateTexts(file, canon.exifIfd, texts) && DateOfTexts(texts, date);
    return photo::ReadMovieDate(iso, moov, source, date);
}
