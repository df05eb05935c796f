#pragma once

#include <string>
#include <string_view>

// Case folding of the letters a to z only, as the engine's rules want it:
// every other byte stays as it is, whatever the code page.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale's sets of isblank (space, tab) and isspace (space, '\t' to
// '\r'), the same whatever locale the program runs in.
inline bool IsAsciiBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The control characters a name can hold, 0x01 to 0x1F and 0x7F, which
// shown as they are would break a line or reach a terminal as commands.
constexpr bool IsControlByte(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F; }

// Whether every byte of text is ASCII, so that it reads the same in UTF-8
// and in every Windows code page.
inline bool IsAsciiText(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

inline void UpperCaseAsciiInPlace(std::string& text) {
    for (char& c : text) c = UpperAscii(c);
}

inline std::string UpperCasedAscii(std::string text) {
    UpperCaseAsciiInPlace(text);
    return text;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}
