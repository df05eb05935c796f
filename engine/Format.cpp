#include "Format.h"

#include <cstdarg>
#include <cstdio>

namespace {

void FormatV(std::string& out, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    if (out.capacity() < 64) out.reserve(64);
    out.resize(out.capacity());
    int needed = std::vsnprintf(out.data(), out.size() + 1, format, args);
    if (needed < 0) {
        out.clear();
    } else if (static_cast<std::size_t>(needed) <= out.size()) {
        out.resize(static_cast<std::size_t>(needed));
    } else {
        out.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
}

}  // namespace

void FormatInto(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(out, format, args);
    va_end(args);
}

std::string Format(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    FormatV(out, format, args);
    va_end(args);
    return out;
}
