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

// Writes into a string's storage directly: an undo formats a line per file,
// and appending piece by piece costs more than the formatting.
class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) { m_out.resize(m_out.capacity()); }
    ~Writer() { m_out.resize(m_used); }

    void Put(const char* text, std::size_t length) {
        if (m_used + length > m_out.size()) m_out.resize(2 * (m_used + length));
        std::memcpy(&m_out[m_used], text, length);
        m_used += length;
    }
    void Repeat(char c, std::size_t count) {
        if (m_used + count > m_out.size()) m_out.resize(2 * (m_used + count));
        std::memset(&m_out[m_used], c, count);
        m_used += count;
    }

private:
    std::string& m_out;
    std::size_t m_used = 0;
};

void PutNumber(Writer& out, long long value, std::size_t width, bool zeros) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* first = digits;
    const std::size_t used = static_cast<std::size_t>(end - digits);
    const std::size_t padding = width > used ? width - used : 0;
    if (!zeros) {
        out.Repeat(' ', padding);
    } else if (value < 0) {
        out.Put(first++, 1);  // the sign goes before the zeros
    }
    if (zeros) out.Repeat('0', padding);
    out.Put(first, static_cast<std::size_t>(end - first));
}

// The texts' formats, written without the runtime's printf. Knows %s, %% and
// %[0][width][ll]d; false at anything else, which the runtime then formats.
bool FormatSimple(std::string& text, const char* format, va_list args) {
    Writer out(text);
    for (const char* p = format; *p != '\0';) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.Put(p, std::strlen(p));
            break;
        }
        out.Put(p, static_cast<std::size_t>(percent - p));
        p = percent + 1;
        if (*p == '%') {
            out.Put("%", 1);
            ++p;
            continue;
        }
        if (*p == 's') {
            const char* argument = va_arg(args, const char*);
            if (argument == nullptr) argument = "(null)";
            out.Put(argument, std::strlen(argument));
            ++p;
            continue;
        }
        const bool zeros = *p == '0';
        std::size_t width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + static_cast<std::size_t>(*p - '0');
        const bool isLong = p[0] == 'l' && p[1] == 'l';
        if (p[isLong ? 2 : 0] != 'd') return false;
        const long long value = isLong ? va_arg(args, long long) : va_arg(args, int);
        p += isLong ? 3 : 1;
        PutNumber(out, value, width, zeros);
    }
    return true;
}

void FormatV(std::string& out, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    if (!FormatSimple(out, format, args)) FormatWithRuntime(out, format, again);
    va_end(again);
}

}  // namespace

std::string Format(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    FormatV(out, format, args);
    va_end(args);
    return out;
}
