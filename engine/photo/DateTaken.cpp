#include "DateTaken.h"

#include "ExifContainers.h"
#include "ExifDate.h"
#include "FileBytes.h"
#include "TiffReader.h"

bool ReadDateTaken(IByteSource& source, CalendarTime& date) {
    photo::FileBytes file(source);
    photo::TiffBlock block;
    photo::ExifDateTexts texts;
    if (!photo::FindExifBlock(file, block) || !photo::ReadExifDateTexts(file, block, texts)) return false;
    // The first that is a date wins: one absent, blank, zeros or otherwise no
    // date passes to the next, as it says nothing of when the photo was taken.
    for (const photo::DateTexts* candidate : {&texts.original, &texts.digitized, &texts.modified}) {
        if (photo::ParseExifDate(candidate->dateTime.Text(), candidate->subSeconds.Text(), date)) return true;
    }
    return false;
}
