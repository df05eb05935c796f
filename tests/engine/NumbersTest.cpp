/*
 * Checks three ways of reading decimal digits from text. A table first puts each text through
 * ReadSignedDecimal, ReadPaddedInt and ReadDecimal side by side, so a row shows where they agree
 * and where one refuses what another takes. A second test takes ReadDecimal to the limits of
 * unsigned types. The last one generates short texts and compares the first two readers with
 * strtoll, which serves as an independent source of the expected values.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Numbers.h"

namespace {

// One text with what each reader must make of it. The rows are filled by position, so a new or
// moved member changes the meaning of every row in the table.
struct ReaderCase {
    std::string text;
    // Filled as value, digits, end, saturated. The sign counts for end but not for digits:
    // "-2147483648" has 10 digits and ends at 11. Past the range of int the value stays at the
    // limit and saturated is set, while the digits are still counted to their end.
    SignedDecimal leading;     // ReadSignedDecimal
    // Takes a plus sign and spaces or tabs on both sides, but nothing else after the number: "5 "
    // gives 5, "12x" is refused.
    std::optional<int> padded; // ReadPaddedInt; nullopt: refused
    // The strictest of the three: the number must fill the text, with no blanks and no plus sign,
    // though "-0" and leading zeros pass.
    std::optional<int> whole;  // ReadDecimal<int>; nullopt: refused
};

const std::string k40Nines(40, '9');
// 40 digits like the nines, but worth 42, so a reader that judged overflow by the count of digits
// would fail here.
const std::string k40Digits = std::string(38, '0') + "42";  // long, but small

// Each text through all three readers.
TEST(Numbers, ReadTheSameDigitsTheirThreeWays) {
    const ReaderCase cases[] = {
        {"2147483647", {INT_MAX, 10, 10, false}, INT_MAX, INT_MAX},
        {"2147483648", {INT_MAX, 10, 10, true}, std::nullopt, std::nullopt},
        {"-2147483648", {INT_MIN, 10, 11, false}, INT_MIN, INT_MIN},
        {"-2147483649", {INT_MIN, 10, 11, true}, std::nullopt, std::nullopt},
        {k40Nines, {INT_MAX, 40, 40, true}, std::nullopt, std::nullopt},
        {"-" + k40Nines + "x", {INT_MIN, 40, 41, true}, std::nullopt, std::nullopt},
        {k40Digits, {42, 40, 40, false}, 42, 42},
        {"00012", {12, 5, 5, false}, 12, 12},
        {"+5", {5, 1, 2, false}, 5, std::nullopt},
        {"-0", {0, 1, 2, false}, 0, 0},
        {"", {0, 0, 0, false}, std::nullopt, std::nullopt},
        {"-", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {"+", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {"+-5", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {"-+5", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {"--5", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {"+ 5", {0, 0, 1, false}, std::nullopt, std::nullopt},
        {" 5", {0, 0, 0, false}, 5, std::nullopt},
        {"5 ", {5, 1, 1, false}, 5, std::nullopt},
        {" \t-7\t ", {0, 0, 0, false}, -7, std::nullopt},
        {"\t+2147483647 ", {0, 0, 0, false}, INT_MAX, std::nullopt},
        {" ", {0, 0, 0, false}, std::nullopt, std::nullopt},
        {"5 5", {5, 1, 1, false}, std::nullopt, std::nullopt},
        {"12x", {12, 2, 2, false}, std::nullopt, std::nullopt},
        {"0x10", {0, 1, 1, false}, std::nullopt, std::nullopt},
        {"1e3", {1, 1, 1, false}, std::nullopt, std::nullopt},
        {"\n5", {0, 0, 0, false}, std::nullopt, std::nullopt},  // blanks are spaces and tabs only
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const SignedDecimal leading = ReadSignedDecimal(c.text);
        EXPECT_EQ(leading.value, c.leading.value);
        EXPECT_EQ(leading.digits, c.leading.digits);
        EXPECT_EQ(leading.end, c.leading.end);
        EXPECT_EQ(leading.saturated, c.leading.saturated);

        int padded = 4711;  // a refused text leaves the value alone
        EXPECT_EQ(ReadPaddedInt(c.text, padded), c.padded.has_value());
        EXPECT_EQ(padded, c.padded.value_or(4711));

        int whole = 4711;
        EXPECT_EQ(ReadDecimal(c.text, whole), c.whole.has_value());
        // Unlike the padded reader above, nothing is expected of the variable after a refusal.
        if (c.whole) {
            EXPECT_EQ(whole, *c.whole);
        }
    }
}

// Tries the largest value of a type and the one after it: 255 fits an unsigned char, 256 is
// refused. A minus sign is refused for an unsigned type rather than wrapped round to a large
// value.
TEST(Numbers, ReadDecimalHoldsToTheRangeOfItsType) {
    std::uint64_t big = 0;
    EXPECT_TRUE(ReadDecimal("18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_FALSE(ReadDecimal("18446744073709551616", big));
    EXPECT_FALSE(ReadDecimal("-1", big));
    unsigned char small = 0;
    EXPECT_TRUE(ReadDecimal("255", small));
    EXPECT_FALSE(ReadDecimal("256", small));
}

// Every short text of signs, digits, blanks and a letter, against the C
// library's strtoll: the leading reader as atoi would read it (but held to
// int), the padded one as strtoll with nothing but blanks after the number.
TEST(Numbers, AgreeWithStrtollOnEveryShortText) {
    const std::string alphabet = "019+- \tx";
    std::string text;
    long long checked = 0;
    for (std::size_t length = 1; length <= 6; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i) count *= alphabet.size();
        for (std::size_t code = 0; code < count; ++code) {
            text.clear();
            // Reads code as a number in base 8, one character per digit, lowest digit first. With
            // length 2, code 10 gives 10 % 8 = 2, a '9', then 1, a '1': the text "91".
            for (std::size_t rest = code, i = 0; i < length; ++i, rest /= alphabet.size()) {
                text.push_back(alphabet[rest % alphabet.size()]);
            }
            errno = 0;
            char* stop = nullptr;
            // Six characters hold at most 999999, so the expected value always fits an int and the
            // readers' limits play no part here.
            const long long expected = std::strtoll(text.c_str(), &stop, 10);
            const std::size_t parsedTo = static_cast<std::size_t>(stop - text.c_str());

            if (text[0] != ' ' && text[0] != '\t') {  // strtoll skips blanks, this reader does not
                const SignedDecimal leading = ReadSignedDecimal(text);
                ASSERT_EQ(leading.value, expected) << '"' << text << '"';
                // The end is compared only when there are digits: after a lone "-" this reader
                // stops at 1, while strtoll sets its pointer back to the start.
                if (leading.digits > 0) {
                    ASSERT_EQ(leading.end, parsedTo) << '"' << text << '"';
                }
                ASSERT_EQ(leading.digits == 0, parsedTo == 0) << '"' << text << '"';
            }

            const bool onlyBlanksAfter = parsedTo > 0 && text.find_first_not_of(" \t", parsedTo) == std::string::npos;
            int padded = 0;
            ASSERT_EQ(ReadPaddedInt(text, padded), onlyBlanksAfter) << '"' << text << '"';
            if (onlyBlanksAfter) {
                ASSERT_EQ(padded, expected) << '"' << text << '"';
            }
            ++checked;
        }
    }
    // 8 + 64 + 512 + 4096 + 32768 + 262144 makes 299592 texts, so this fails if the loops are cut
    // short, for example to five characters.
    EXPECT_GT(checked, 250000);
}

}  // namespace
