#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "DirectoryView.h"
#include "Format.h"
#include "MemoryFileSystem.h"
#include "Texts.h"

namespace {

std::string Runtime(const char* format, long long n, const char* a, const char* b) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, n, a, b);
    return buffer;
}

TEST(FormatTest, ResultLinesAndNumbersMatchTheRuntimesPrintf) {
    for (long long n : {0LL, 7LL, 1234LL, 99999LL, 123456LL, 2147483648LL, -5LL, LLONG_MIN}) {
        for (const char* format : {texts::kKeep, texts::kDone, texts::kError, texts::kFileNumber,
                                   texts::kHeaderStart}) {
            std::string out = "left over";
            FormatInto(out, format, n, "a.jpg", "X00001.jpg");
            EXPECT_EQ(out, Runtime(format, n, "a.jpg", "X00001.jpg")) << format << " " << n;
        }
    }
}

TEST(FormatTest, IntFormatsAndOthersMatchTheRuntimesPrintf) {
    char expected[256];
    std::snprintf(expected, sizeof expected, texts::kLogStart, 1, 2, 2026, 3, 4, 5);
    EXPECT_EQ(Format(texts::kLogStart, 1, 2, 2026, 3, 4, 5), expected);
    std::snprintf(expected, sizeof expected, texts::kLogRenamed, 12345);
    EXPECT_EQ(Format(texts::kLogRenamed, 12345), expected);
    std::snprintf(expected, sizeof expected, "%4d|%d|%%|%s", -3, INT_MIN, "x");
    EXPECT_EQ(Format("%4d|%d|%%|%s", -3, INT_MIN, "x"), expected);
    std::snprintf(expected, sizeof expected, "%x %5.2f", 255, 1.5);
    EXPECT_EQ(Format("%x %5.2f", 255, 1.5), expected);  // left to the runtime
    const std::string longText(1000, 'z');
    std::string grown = Format(texts::kPathNotFound, longText.c_str());  // past any small buffer
    ASSERT_EQ(grown.size(), longText.size() + 41);
    EXPECT_EQ(grown.substr(0, 10), "Der Pfad \"");
    EXPECT_EQ(grown.substr(grown.size() - 31), "\" konnte nicht gefunden werden.");
}

class DirectoryViewTest : public testing::Test {
protected:
    MemoryFileSystem fs;  // case-insensitive keys
};

TEST_F(DirectoryViewTest, AnswersByTheFileSystemsKeyForNamesThatCanBeTargets) {
    DirectoryView view(fs, "x");
    view.Add("X00001.JPG");
    view.Add("notes.txt");
    EXPECT_TRUE(view.IsTaken("x00001.jpg"));
    EXPECT_FALSE(view.IsTaken("X00002.jpg"));
    view.Remove("x00001.jpg");
    EXPECT_FALSE(view.IsTaken("X00001.JPG"));
    view.Add("X00001.JPG");
    EXPECT_TRUE(view.IsTaken("X00001.JPG"));
}

TEST_F(DirectoryViewTest, KeepsEveryNameThroughGrowthAndRemovals) {
    DirectoryView view(fs, "");
    for (int i = 0; i < 5000; ++i) view.Add("f" + std::to_string(i));
    for (int i = 0; i < 5000; i += 2) view.Remove("F" + std::to_string(i));
    for (int i = 5000; i < 9000; ++i) view.Add("f" + std::to_string(i));
    for (int i = 0; i < 9000; ++i) {
        ASSERT_EQ(view.IsTaken("f" + std::to_string(i)), i >= 5000 || i % 2 == 1) << i;
    }
    view.Clear();
    EXPECT_FALSE(view.IsTaken("f1"));
}

}  // namespace
