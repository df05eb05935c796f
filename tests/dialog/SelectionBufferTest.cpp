#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SelectionAnswerer.h"
#include "XelWndTool.h"

namespace {

class SelectionBuffer : public ::testing::Test {
protected:
    void SetUp() override { std::memset(buffer, '#', sizeof buffer); }
    bool Untouched() const {
        for (const char c : buffer) {
            if (c != '#') return false;
        }
        return true;
    }
    char buffer[MAX_PATH];
};

}  // namespace

TEST_F(SelectionBuffer, TakesAChoiceOfUpTo259CharactersWholeAndZeroTerminated) {
    for (const std::size_t length : {std::size_t{1}, std::size_t{259}}) {
        const std::string choice(length, 'p');
        SetUp();
        ASSERT_TRUE(StoreSelection(buffer, nullptr, choice));
        EXPECT_EQ(std::strlen(buffer), length);
        EXPECT_EQ(std::string(buffer), choice);
    }
}

TEST_F(SelectionBuffer, RefusesALongerChoiceWithAMessageAndLeavesTheBuffer) {
    for (const std::size_t length : {std::size_t{260}, std::size_t{300}}) {
        const std::string choice = "C:\\" + std::string(length - 3, 'q');
        SetUp();
        std::string message;
        SelectionAnswerer answerer(nullptr, [&](HWND box) {
            message = SelectionAnswerer::MessageText(box);
            SelectionAnswerer::Confirm(box);
        });
        EXPECT_FALSE(StoreSelection(buffer, nullptr, choice));
        EXPECT_TRUE(Untouched()) << length;
        ASSERT_EQ(answerer.Dialogs().size(), 1u) << length;
        EXPECT_NE(message.find(choice), std::string::npos) << message;
    }
}

TEST_F(SelectionBuffer, AnEmptyChoiceIsNoChoice) {
    SelectionAnswerer answerer(nullptr, &SelectionAnswerer::Confirm);
    EXPECT_FALSE(StoreSelection(buffer, nullptr, ""));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(answerer.Dialogs().empty());
}

TEST_F(SelectionBuffer, AnUnknownFileSelectionModeChoosesNothing) {
    CXelWndTool tool;
    SelectionAnswerer answerer(nullptr, &SelectionAnswerer::Cancel);
    EXPECT_FALSE(tool.GetFileSelection(buffer, nullptr, nullptr, "C:\\", nullptr, 1));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(answerer.Dialogs().empty());
}
