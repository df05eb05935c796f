#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

// Paths at the Win32 edge. The user sees and types the usual form
// ("C:\Fotos", "\\server\share\Fotos"); the system is handed the "\\?\"
// form of the full path, which it takes literally: a name ending in a dot
// or a blank, or one that reads like a device ("CON.jpg"), stays that name
// instead of being normalized into another file's.

// The longest full path or file name, the platform path limit less its
// zero, in UTF-16 code units. The system under Wine does not hold paths to
// it, so it is this program's own check.
inline constexpr std::size_t kLongestPath = MAX_PATH - 1;

// The full path of a typed one, made absolute against the current
// directory as the system does it, in the usual form. False when the system
// cannot make it one.
bool FullPathOf(std::string_view typed, std::wstring& full);

// The "\\?\" form of a full path in the usual form ("\\?\C:\Fotos",
// "\\?\UNC\server\share\Fotos"); one already in that form stays as it is.
std::wstring LiteralPathOf(const std::wstring& full);

// Both in one: the literal form of a typed path; empty when it has none.
std::wstring LiteralPathOfTyped(std::string_view typed);

// The system's words for a Win32 error code, without the line break at
// their end.
std::string SystemMessage(unsigned long error);
