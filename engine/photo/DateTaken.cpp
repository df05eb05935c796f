#include "DateTaken.h"

#include "CanonRawExif.h"
#include "ExifContainers.h"
#include "ExifDate.h"
#include "FileBytes.h"
#include "IsoBoxes.h"
#include "MovieDate.h"
#include "TiffReader.h"

namespace {

// The first that is a date wins: one absent, blank, zeros or otherwise no
// date passes to the next, as it says nothing of when the photo was taken.
bool DateOfTexts(const photo::ExifDateTexts& texts, CalendarTime& date) {
    for (const photo::DateTexts* candidate : {&texts.original, &texts.digitized, &texts.modified}) {
        if (photo::ParseExifDate(candidate->dateTime.Text(), candidate->subSeconds.Text(), date)) return true;
    }
    return false;
}

// A CR3 keeps IFD0 (with DateTime) in CMT1 and the Exif IFD in CMT2.
bool ReadCanonRawTexts(photo::FileBytes& file, const photo::CanonRawExif& canon, photo::ExifDateTexts& texts) {
    bool read = false;
    if (canon.hasIfd0) {
        photo::ExifDateTexts ifd0;
        if (photo::ReadExifDateTexts(file, canon.ifd0, ifd0)) {
            texts.modified.dateTime = ifd0.modified.dateTime;
            read = true;
        }
    }
    if (canon.hasExifIfd && photo::ReadExifIfdDateTexts(file, canon.exifIfd, texts)) read = true;
    return read;
}

}  // namespace

bool ReadDateTaken(IByteSource& source, CalendarTime& date) {
    photo::FileBytes file(source);
    photo::TiffBlock block;
    photo::ExifDateTexts texts;
    if (photo::FindExifBlock(file, block)) {
        return photo::ReadExifDateTexts(file, block, texts) && DateOfTexts(texts, date);
    }
    // ISO media files without an Exif item: CR3 raws and videos.
    photo::IsoFile iso(file);
    photo::IsoBox moov;
    if (!photo::FindMovieBox(iso, moov)) return false;
    photo::CanonRawExif canon;
    if (photo::FindCanonRawExif(iso, moov, canon)) {
        return ReadCanonRawTexts(file, canon, texts) && DateOfTexts(texts, date);
    }
    return photo::ReadMovieDate(iso, moov, source, date);
}
