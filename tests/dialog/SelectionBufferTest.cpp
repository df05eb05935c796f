/*
 * Checks how a chosen path gets into the fixed buffer: whole, or not at all. The limit counts
 * UTF-16 units while the buffer holds UTF-8, so the paths are built from parts of different byte
 * lengths. An answerer closes the box a refusal opens, and its list of dialogs shows whether one
 * opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SelectionAnswerer.h"
#include "Utf16.h"
#include "XelWndTool.h"

namespace {

class SelectionStore : public ::testing::Test {
protected:
    // The pattern makes a stray write visible, and a missing terminator too.
    void SetUp() override { std::memset(buffer, '#', sizeof buffer); }
    bool Untouched() const {
        for (const char c : buffer) {
            if (c != '#') return false;
        }
        return true;
    }
    SelectionBuffer buffer;
};

std::string Repeat(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Paths of a given length in UTF-16 code units, from parts of one, two,
// three and four bytes in UTF-8; the four-byte one is two units.
struct Fill {
    const char* part;
    std::size_t units;
};
const Fill kFills[] = {{"p", 1}, {"\xC5\x82", 1}, {"\xE5\x86\x99", 1}, {"\xF0\x9F\x98\x80", 2}};

// Needs at least 3 units, or the subtraction wraps around. For 260 units of the two-unit part,
// rest is 257: 128 parts and one "p". For 4 units rest is 1, so that path is just "C:\p".
std::string PathOfUnits(const Fill& fill, std::size_t units) {
    // A leading "C:\" and one ASCII letter where the part's units do not add up.
    const std::size_t rest = units - 3;
    return "C:\\" + Repeat(fill.part, rest / fill.units) + std::string(rest % fill.units, 'p');
}

}  // namespace

TEST_F(SelectionStore, TakesAChoiceOfUpTo259Utf16UnitsWholeAndZeroTerminatedWhateverItsBytes) {
    for (const Fill& fill : kFills) {
        for (const std::size_t units : {std::size_t{4}, std::size_t{259}}) {
            const std::string choice = PathOfUnits(fill, units);
            ASSERT_EQ(Utf16Length(choice), units);
            // The framework calls this once per test, so each round fills the buffer anew.
            SetUp();
            ASSERT_TRUE(StoreSelection(buffer, nullptr, choice)) << fill.part << " " << units;
            EXPECT_EQ(std::strlen(buffer), choice.size());
            EXPECT_EQ(std::string(buffer), choice);
        }
    }
}

TEST_F(SelectionStore, RefusesALongerChoiceWithAMessageAndLeavesTheBuffer) {
    for (const Fill& fill : kFills) {
        for (const std::size_t units : {std::size_t{260}, std::size_t{300}}) {
            const std::string choice = PathOfUnits(fill, units);
            SetUp();
            std::wstring message;
            // The text is read while the box is open, since it is gone once StoreSelection
            // returns.
            SelectionAnswerer answerer(nullptr, [&](HWND box) {
                message = SelectionAnswerer::WideMessageText(box);
                SelectionAnswerer::Confirm(box);
            });
            EXPECT_FALSE(StoreSelection(buffer, nullptr, choice));
            EXPECT_TRUE(Untouched()) << fill.part << " " << units;
            ASSERT_EQ(answerer.Dialogs().size(), 1u) << fill.part << " " << units;
            // The box shows the path as it is, not as a code page would.
            EXPECT_NE(message.find(Widen(choice)), std::wstring::npos) << Narrow(message);
        }
    }
}

TEST_F(SelectionStore, AnEmptyChoiceIsNoChoice) {
    // No box is expected; should one open, it is confirmed and the test fails instead of waiting
    // for a user.
    SelectionAnswerer answerer(nullptr, &SelectionAnswerer::Confirm);
    EXPECT_FALSE(StoreSelection(buffer, nullptr, ""));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(answerer.Dialogs().empty());
}

TEST_F(SelectionStore, AnUnknownFileSelectionModeChoosesNothing) {
    CXelWndTool tool;
    SelectionAnswerer answerer(nullptr, &SelectionAnswerer::Cancel);
    EXPECT_FALSE(tool.GetFileSelection(buffer, nullptr, nullptr, "C:\\", nullptr, 1));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(answerer.Dialogs().empty());
}
