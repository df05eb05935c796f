#pragma once

#include <string>

// printf into a new string (the lines a run writes for every file have
// FormatLine, LineFormat.h).
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
