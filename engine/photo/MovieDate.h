#pragma once

#include <string_view>

#include "CalendarTime.h"
#include "IsoBoxes.h"

namespace photo {

// When a video (MP4, MOV, M4V, 3GP) was taken, from its movie box: Apple's
// com.apple.quicktime.creationdate (keys and ilst in moov/meta, or in
// moov/udta/meta) where present,
// as the wall clock it writes; else the movie header's creation time
// (moov/mvhd, seconds since 1904-01-01 UTC; 0 for none) on this machine's
// wall clock, as source tells it. False when neither gives a date.
bool ReadMovieDate(IsoFile& file, const IsoBox& moov, const IByteSource& source, CalendarTime& date);

// An ISO 8601 date and time, "YYYY-MM-DDTHH:MM:SS", a fraction of a second
// and a zone offset ("Z", "+HH:MM", "+HHMM", "+HH") allowed after it: the
// wall clock it writes, its zone dropped. False for any other text and for
// a moment no calendar has.
bool ParseIsoDateTime(std::string_view text, CalendarTime& date);

}  // namespace photo
