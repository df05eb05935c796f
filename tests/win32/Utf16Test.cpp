#include "Utf16.h"
#include "Win1252.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring SystemWiden(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Valid text converts as the system converts it, both ways, and its UTF-16
// length is the system's.
TEST(Utf16Test, ValidTextConvertsAsTheSystemConvertsIt) {
    for (const std::string text : {"", "plain.jpg", "Gr\xC3\xBC\xC3\x9F" "e", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
                                   "\xE5\x86\x99\xE7\x9C\x9F", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x81", "\xEF\xBF\xBF"}) {
        SCOPED_TRACE(text);
        const std::wstring wide = Widen(text);
        EXPECT_EQ(wide, SystemWiden(text));
        EXPECT_EQ(Narrow(wide), text);
        EXPECT_EQ(Utf16Length(text), wide.size());
    }
}

// A lone surrogate, which an NTFS name may hold, comes back as itself.
TEST(Utf16Test, ALoneSurrogateTravelsBothWays) {
    for (const std::wstring& wide : {std::wstring(L"a\xD800" L"b"), std::wstring(L"\xDC00"), std::wstring(L"x\xDBFF")}) {
        const std::string narrow = Narrow(wide);
        EXPECT_EQ(Widen(narrow), wide);
        EXPECT_EQ(Utf16Length(narrow), wide.size());
    }
}

// A byte that starts no valid sequence is one U+FFFD and never swallows the
// bytes after it.
TEST(Utf16Test, InvalidBytesBecomeOneReplacementEach) {
    EXPECT_EQ(Widen("a\xFF" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(Widen("\xC3"), L"\xFFFD");
    EXPECT_EQ(Widen("\xE5\x86" "x"), L"\xFFFD\xFFFD" L"x");
    EXPECT_EQ(Widen("\xC0\x80"), L"\xFFFD\xFFFD");  // an overlong zero
    EXPECT_EQ(Widen("\xF4\x90\x80\x80"), L"\xFFFD\xFFFD\xFFFD\xFFFD");  // past U+10FFFF
}

TEST(Win1252Test, WhatTheCodePageHoldsIsKeptEverythingElseIsOneQuestionMark) {
    EXPECT_EQ(ToWindows1252("plain"), "plain");
    EXPECT_EQ(ToWindows1252("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), "Gr\xFC\xDF" "e \x80");
    // No best fit: "Ａ" is not "A", "Č" is not "C".
    EXPECT_EQ(ToWindows1252("\xEF\xBC\xA1 \xC4\x8C \xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x98\x80"), "? ? ?? ?");
}

}  // namespace
