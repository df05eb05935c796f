#include "DateTaken.h"

#include "ExifContainers.h"
#include "ExifDate.h"
#include "FileBytes.h"
#include "TiffReader.h"

bool ReadDateTaken(IByteSource& source, CalendarTime& date) {
    photo::FileBytes file(source);
    photo::TiffBlock block;
    photo::ExifDateTexts texts;
    CalendarTime taken;
    if (!photo::FindExifBlock(file, block) || !photo::ReadExifDateTexts(file, block, texts) ||
        !photo::ParseExifDateTime(texts.dateTimeOriginal.Text(), taken))
        return false;
    // A sub-second value that is not digits leaves the date whole seconds.
    int nanosecond = 0;
    if (photo::ParseSubSeconds(texts.subSecTimeOriginal.Text(), nanosecond)) taken.nanosecond = nanosecond;
    date = taken;
    return true;
}
