/*
 * Formats into a stack buffer first and goes over the arguments again only when the result does
 * not fit.
 */
#include "Format.h"

#include <cstdarg>
#include <cstdio>

std::string Format(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses args up, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed < 0) {
        out.clear();
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        // The string's own storage holds the line and, during the call, its zero.
        out.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    va_end(args);
    return out;
}
