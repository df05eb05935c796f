#pragma once

#include <string_view>

#include "CalendarTime.h"

namespace photo {

// An Exif date and time, "YYYY:MM:DD HH:MM:SS": the value's 20 bytes with
// their closing zero, 21 with two zeros, or 19 bytes without one. False for
// any other layout and for a moment no calendar has (month 13, 30 February,
// "0000:00:00 ...", blanks); date is then left as it was.
bool ParseExifDateTime(std::string_view value, CalendarTime& date);

// Sub-second digits as the nanoseconds of the fraction they write: "5" and
// "50" are both 500000000, "12" is 120000000, digits past the ninth are
// dropped. Blanks around them and zero bytes after them are allowed. False
// when there is no digit or anything else stands beside them.
bool ParseSubSeconds(std::string_view value, int& nanosecond);

// An Exif date refined by its sub-seconds, which leave it whole seconds when
// absent or not digits. False when dateTime is no date; date is then left as
// it was.
bool ParseExifDate(std::string_view dateTime, std::string_view subSeconds, CalendarTime& date);

}  // namespace photo
