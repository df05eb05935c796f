#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DisplayText.h"
#include "PathRules.h"

namespace {

// Every byte value at every place of names of every length up to two words
// and a bit: a name shows escaped exactly when it holds a control character.
TEST(DisplayTextTest, EscapesEveryControlByteWhereverItStands) {
    std::string scratch;
    std::string windowsScratch;
    for (int value = 1; value < 256; ++value) {
        const bool control = value < 0x20 || value == 0x7F;
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", value);
        const std::string escape = value == '\n' ? "\\n" : value == '\t' ? "\\t" : hex;
        for (std::size_t length = 1; length < 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at << " of " << length);
                std::string name(length, 'a');
                name[at] = static_cast<char>(value);
                const std::string_view shown = ForDisplay(name, kPosixPathRules, scratch);
                if (!control) {
                    EXPECT_EQ(shown.data(), name.data());  // the name itself, not a copy
                    EXPECT_EQ(ForDisplay(name, kWindowsPathRules, windowsScratch).data(), name.data());
                    continue;
                }
                EXPECT_EQ(shown, std::string(at, 'a') + escape + std::string(length - 1 - at, 'a'));
                // A name Linux made reaches the Windows build as it is (under Wine).
                EXPECT_EQ(ForDisplay(name, kWindowsPathRules, windowsScratch), shown);
            }
        }
    }
}

TEST(DisplayTextTest, ShowsShortAndEmptyNamesAsTheyAre) {
    std::string scratch;
    EXPECT_EQ(ForDisplay("", kPosixPathRules, scratch), "");
    EXPECT_EQ(ForDisplay("\x7f", kPosixPathRules, scratch), "\\x7f");
    EXPECT_EQ(ForDisplay("f\xc3\xbcr \xff.jpg", kPosixPathRules, scratch), "f\xc3\xbcr \xff.jpg");
    EXPECT_EQ(Displayed("a\nb\x1b", kPosixPathRules), "a\\nb\\x1b");
}

}  // namespace
