#include "Format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void FormatWithRuntime(std::string& out, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed < 0) {
        out.clear();
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        out.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
}

void AppendNumber(std::string& out, long long value, std::size_t width, bool zeros) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* first = digits;
    const std::size_t used = static_cast<std::size_t>(end - digits);
    const std::size_t padding = width > used ? width - used : 0;
    if (!zeros) {
        out.append(padding, ' ');
    } else if (value < 0) {
        out.push_back(*first++);  // the sign goes before the zeros
    }
    if (zeros) out.append(padding, '0');
    out.append(first, end);
}

// Whether the format holds only what the fast path knows: %s, %% and
// %[0][width][ll]d.
bool IsSimple(const char* format) {
    for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p, '%')) {
        ++p;
        if (*p == '%' || *p == 's') {
            ++p;
            continue;
        }
        while (*p >= '0' && *p <= '9') ++p;
        if (p[0] == 'l' && p[1] == 'l') p += 2;
        if (*p != 'd') return false;
        ++p;
    }
    return true;
}

// The texts' formats, written without the runtime's printf: a run formats two
// of them per file.
void FormatSimple(std::string& out, const char* format, va_list args) {
    out.clear();
    for (const char* p = format; *p != '\0';) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<std::size_t>(percent - p));
        p = percent + 1;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        if (*p == 's') {
            const char* text = va_arg(args, const char*);
            out.append(text != nullptr ? text : "(null)");
            ++p;
            continue;
        }
        const bool zeros = *p == '0';
        std::size_t width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + static_cast<std::size_t>(*p - '0');
        long long value;
        if (p[0] == 'l' && p[1] == 'l') {
            value = va_arg(args, long long);
            p += 2;
        } else {
            value = va_arg(args, int);
        }
        ++p;  // the d
        AppendNumber(out, value, width, zeros);
    }
}

void FormatV(std::string& out, const char* format, va_list args) {
    if (IsSimple(format)) {
        FormatSimple(out, format, args);
    } else {
        FormatWithRuntime(out, format, args);
    }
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
