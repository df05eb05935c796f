#pragma once

#include <string>
#include <string_view>

// The Windows build's text is UTF-8 inside and UTF-16 at every Win32 call.
// The conversion is exact both ways for every name NTFS can hold: a lone
// surrogate, which a name may contain, travels as its own three-byte
// sequence (as WTF-8 does) instead of becoming U+FFFD, so a name read from
// the system reaches the system again unchanged.

// UTF-8 to UTF-16. A byte that starts no valid sequence becomes U+FFFD.
std::wstring Widen(std::string_view text);

// UTF-16 to UTF-8; Into replaces out's text, keeping its buffer.
std::string Narrow(std::wstring_view text);
void NarrowInto(std::wstring_view text, std::string& out);
std::string Narrow(const wchar_t* text);

// How many UTF-16 code units the UTF-8 text takes: what Windows counts its
// limits in (MAX_PATH, an edit's limit).
std::size_t Utf16Length(std::string_view text);
