#pragma once

#include <string>

// printf into a new string, by the runtime's vsnprintf: for every text but
// the lines written per file or record, which have FormatLine (LineFormat.h).
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
