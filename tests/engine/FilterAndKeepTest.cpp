/*
 * Checks the small rules that decide which files a run takes and which names it leaves alone: the
 * extension filter, the reserved base names, the leading number and the names already numbered.
 * Each rule gets a table of cases and one parameterized test that feeds them in. The tables for
 * leading numbers and character counts cover on their own what the keep rule's table then shows
 * together, since that rule depends on both a number and a length in characters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>

#include "Ascii.h"
#include "FileFilter.h"
#include "KeepRules.h"
#include "Utf8.h"

namespace {

struct FilterCase {
    const char* extension;
    const char* filter;  // as typed
    bool passes;
};

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, KeyIsUpperCasedExtensionAndBarFoundAnywhere) {
    // The filter is folded here, before the call, while the extension goes in as it is. Without
    // this step the filter typed as .jpg| would not hold the key .JPG| and its case would fail.
    std::string filter = GetParam().filter;
    UpperCaseAsciiInPlace(filter);
    EXPECT_EQ(PassesFilter(GetParam().extension, filter), GetParam().passes)
        << GetParam().extension << " in " << GetParam().filter;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    testing::Values(FilterCase{".jpg", ".JPG|.GIF|.BMP|", true}, FilterCase{".JPG", ".JPG|.GIF|.BMP|", true},
                    FilterCase{".Gif", ".JPG|.GIF|.BMP|", true}, FilterCase{".jpeg", ".JPG|.GIF|.BMP|", false},
                    FilterCase{".jpg", ".jpg|", true},  // typed in lower case
                    FilterCase{".gz", ".TAR.GZ|", true}, FilterCase{".gif", ".JPG|.GIF", false},
                    FilterCase{"", "", false}, FilterCase{".jpg", "", false},
                    FilterCase{".jp", ".JPG|", false},
                    // Only a to z fold: a different letter stays different.
                    FilterCase{".\xE4", ".\xC4|", false}, FilterCase{".\xC4", ".\xC4|", true}));

// A file without extension passes only a filter with an entry of nothing
// before its bar: a bar at the start, or two bars in a row.
INSTANTIATE_TEST_SUITE_P(
    WithoutExtension, FilterTest,
    testing::Values(FilterCase{"", ".JPG|.GIF|.BMP|", false}, FilterCase{"", ".JPG|", false},
                    FilterCase{"", ".JPG", false}, FilterCase{"", "|", true}, FilterCase{"", "|.JPG|", true},
                    FilterCase{"", ".JPG||.GIF|", true}, FilterCase{"", ".JPG||", true},
                    FilterCase{"", ".JPG|.|", false}, FilterCase{"", " |", false},
                    // The entry of nothing leaves the other entries as they were.
                    FilterCase{".jpg", "|.JPG|", true}, FilterCase{".gif", "||", false}));

// Digits, punctuation and bytes from 0x80 up must come through unchanged, so the result does not
// depend on a locale.
TEST(UpperCaseTest, FoldsOnlyAToZ) {
    std::string text = "abz.AZ-\xE4\xFC_09";
    UpperCaseAsciiInPlace(text);
    EXPECT_EQ(text, "ABZ.AZ-\xE4\xFC_09");
}

struct ReservedCase {
    const char* baseName;
    bool reserved;
};

class ReservedNameTest : public testing::TestWithParam<ReservedCase> {};

TEST_P(ReservedNameTest, ComparesWithoutRegardToCase) {
    EXPECT_EQ(IsReservedBaseName(GetParam().baseName), GetParam().reserved) << GetParam().baseName;
}

// The whole base name has to match, not just its beginning: _INDEX2 is free although _INDEX is
// reserved.
INSTANTIATE_TEST_SUITE_P(Cases, ReservedNameTest,
                         testing::Values(ReservedCase{"#rename", true}, ReservedCase{"#RENAME", true},
                                         ReservedCase{"_index", true}, ReservedCase{"_INDEX", true},
                                         ReservedCase{"_Main_Index", true}, ReservedCase{"_INDEX2", false},
                                         ReservedCase{"index", false}, ReservedCase{"rename", false},
                                         ReservedCase{"", false}));

struct NumberCase {
    const char* text;
    int value;
};

class LeadingNumberTest : public testing::TestWithParam<NumberCase> {};

// Plain atoi leaves a number outside int undefined; here it must stop at the nearer limit, INT_MAX
// or INT_MIN.
TEST_P(LeadingNumberTest, ReadsLikeAtoiButSaturates) {
    EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Reading skips leading blanks, takes one sign and stops at the first character that is no digit,
// so 3abc gives 3. Text without digits gives 0, the same as a real zero. 2147483648 is one past
// INT_MAX and saturates, while -2147483648 still fits exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    testing::Values(NumberCase{"0003", 3}, NumberCase{"3abc", 3}, NumberCase{"-001", -1}, NumberCase{"+12", 12},
                    NumberCase{" \t7", 7}, NumberCase{"abc", 0}, NumberCase{"", 0}, NumberCase{"-", 0},
                    NumberCase{"2147483647", INT_MAX}, NumberCase{"2147483648", INT_MAX},
                    NumberCase{"99999999999999999999", INT_MAX}, NumberCase{"-2147483648", INT_MIN},
                    NumberCase{"-99999999999999999999", INT_MIN}));

struct KeepCase {
    const char* baseName;
    // Wider than int, so that a run's number may pass INT_MAX.
    long long n;
    bool kept;
};

struct CharacterCase {
    const char* text;
    std::size_t characters;
};

class CharacterCountTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterCountTest, CountsASequenceOnceAndEachInvalidByteOnce) {
    EXPECT_EQ(Utf8CharacterCount(GetParam().text), GetParam().characters) << GetParam().text;
}

// Invalid input is never skipped: each byte that belongs to no sequence adds one, so the four
// bytes of F4 90 80 80 count 4. The lone surrogate counts once, although strict UTF-8 refuses it.
// The literal cut short by an ASCII byte is written in two pieces because a hex escape would
// otherwise take the 1 as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterCountTest,
    testing::Values(CharacterCase{"", 0}, CharacterCase{"abcd", 4}, CharacterCase{"\xC3\xA9", 1},  // é
                    CharacterCase{"\xE2\x82\xAC", 1},                                         // €
                    CharacterCase{"\xF0\x9F\x98\x80", 1},                                     // outside the BMP
                    CharacterCase{"\xED\xA0\x80", 1},  // a lone surrogate, as a Windows name holds it
                    CharacterCase{"\xE9", 1},            // é in Latin-1
                    CharacterCase{"\x80\xBF", 2},        // stray continuation bytes
                    CharacterCase{"\xC0\x80", 2},        // overlong
                    CharacterCase{"\xE2\x82", 2},        // cut short
                    CharacterCase{"\xE2\x82" "1", 3},    // cut short by an ASCII byte
                    CharacterCase{"\xF4\x90\x80\x80", 4},  // past U+10FFFF
                    CharacterCase{"\xFF\xFE", 2}));

class KeepRuleTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepRuleTest, KeepsFourCharacterNamesNumberedBelowN) {
    EXPECT_EQ(KeepsAlreadyNumbered(GetParam().baseName, GetParam().n), GetParam().kept)
        << GetParam().baseName << " at " << GetParam().n;
}

// A name is kept when it has four characters and its number is below n but not 0. So 0003 stays at
// 5, 0005 does not because equal is not below, and 0000 and abcd both read as 0 and are renamed. A
// negative number passes, as -001 shows. The last case guards the width of n: cut to 32 bits,
// 3000000000 would turn into -1294967296, and 9999 would no longer be below it.
INSTANTIATE_TEST_SUITE_P(Cases, KeepRuleTest,
                         testing::Values(KeepCase{"0003", 5, true}, KeepCase{"3abc", 5, true},
                                         KeepCase{"-001", 5, true}, KeepCase{"0007", 5, false},
                                         KeepCase{"0005", 5, false}, KeepCase{"0000", 5, false},
                                         KeepCase{"03", 5, false}, KeepCase{"00003", 5, false},
                                         KeepCase{"abcd", 5, false}, KeepCase{"9999", 3000000000LL, true}));

// Four characters, not four bytes: é is two bytes in UTF-8, and a byte that
// is no part of a valid sequence is one character.
INSTANTIATE_TEST_SUITE_P(Characters, KeepRuleTest,
                         testing::Values(KeepCase{"12\xC3\xA9", 200, false}, KeepCase{"123\xC3\xA9", 200, true},
                                         KeepCase{"12\xE2\x82\xAC", 200, false},
                                         KeepCase{"123\xE2\x82\xAC", 200, true},
                                         KeepCase{"1\xF0\x9F\x98\x80", 200, false},
                                         KeepCase{"123\xF0\x9F\x98\x80", 200, true},
                                         KeepCase{"123\xE9", 200, true}, KeepCase{"12\xE9", 200, false},
                                         KeepCase{"12\xE9\xE9", 200, true}, KeepCase{"1\xC0\x80", 200, false},
                                         KeepCase{"12\xC0\x80", 200, true}));

}  // namespace
