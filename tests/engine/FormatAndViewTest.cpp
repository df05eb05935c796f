#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "DirectoryView.h"
#include "Format.h"
#include "LineFormat.h"
#include "MemoryFileSystem.h"
#include "Texts.h"

namespace {

// Each line kind is formatted as the scan formats it, and compared with the
// C library's printf of the same text.
TEST(FormatTest, EachResultLineMatchesTheRuntimesPrintf) {
    char expected[512];
    std::string out = "left over";
    const std::string longName(300, 'n');
    for (long long n : {0LL, 7LL, 1234LL, 99999LL, 123456LL, 2147483648LL, -5LL, LLONG_MIN}) {
        SCOPED_TRACE(n);
        std::snprintf(expected, sizeof expected, texts::kKeep, n, "a.jpg");
        FormatLine<texts::kKeep>(out, n, "a.jpg");
        EXPECT_EQ(out, expected);
        std::snprintf(expected, sizeof expected, texts::kDone, n, "a.jpg", "X00001.jpg");
        FormatLine<texts::kDone>(out, n, std::string_view("a.jpg"), std::string("X00001.jpg"));
        EXPECT_EQ(out, expected);
        std::snprintf(expected, sizeof expected, texts::kError, n, longName.c_str(), "");
        FormatLine<texts::kError>(out, n, longName, "");
        EXPECT_EQ(out, expected);
        std::snprintf(expected, sizeof expected, texts::kHeaderStart, n);
        EXPECT_EQ(Format(texts::kHeaderStart, n), expected);
    }
}

constexpr char kPadded[] = "%%%8lld|%lld|%012lld%%|%s";

TEST(FormatTest, LineFormatPadsAndWritesPercentsAsPrintfDoes) {
    char expected[128];
    std::string out(100, 'x');  // longer than the line: shrunk to it
    for (long long n : {0LL, -42LL, 123456789LL, LLONG_MAX}) {
        SCOPED_TRACE(n);
        std::snprintf(expected, sizeof expected, kPadded, n, n, n, "end");
        FormatLine<kPadded>(out, n, n, n, "end");
        EXPECT_EQ(out, expected);
    }
    FormatLine<texts::kKeep>(out, 1LL, std::string_view());  // a view of no bytes at all
    EXPECT_EQ(out, "\t0001 - KEEP:  ");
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

TEST_F(DirectoryViewTest, KeepsExactlyTheNamesThatATargetCanBe) {
    DirectoryView view(fs, "x");
    struct Case {
        const char* name;
        const char* extension;  // as a file would ask
        long long number;
        bool taken;
    };
    const Case cases[] = {
        {"X00001.JPG", ".jpg", 1, true},          // the file system's key: case folds
        {"x00002", "", 2, true},                  // no extension
        {"x00003.", ".", 3, true},                // a bare dot is an extension
        {"x123456.gif", ".GIF", 123456, true},    // past five digits, printed in full
        {"x2147483648.jpg", ".jpg", 2147483648LL, true},  // the first number past the range
        {"x0004.jpg", ".jpg", 4, false},          // fewer than five digits
        {"x000005.jpg", ".jpg", 5, false},        // a zero that "%05lld" never writes
        {"x00006a.jpg", ".jpg", 6, false},        // something between number and extension
        {"x00007.tar.gz", ".gz", 7, false},       // an extension starts at the last dot
        {"y00008.jpg", ".jpg", 8, false},         // another prefix
        {"x99999999999.jpg", ".jpg", 99999999999LL, false},  // never a target's number
    };
    for (const Case& c : cases) view.Add(c.name);
    for (const Case& c : cases) {
        EXPECT_EQ(view.IsTaken(view.Extension(c.extension), c.number), c.taken) << c.name;
    }
    EXPECT_FALSE(view.IsTaken(view.Extension(".gif"), 1));  // another extension, same number
    EXPECT_FALSE(view.IsTaken(view.Extension(".jpg"), -1));
}

TEST_F(DirectoryViewTest, FollowsRenamesAndRefusals) {
    DirectoryView view(fs, "X");
    view.Add("X00001.jpg");
    const DirectoryView::ExtensionId jpg = view.Extension(".JPG");
    view.Remove("x00001.JPG");
    EXPECT_FALSE(view.IsTaken(jpg, 1));
    view.MarkTaken(jpg, 9);
    EXPECT_TRUE(view.IsTaken(jpg, 9));
    view.MarkFree(jpg, 9);
    EXPECT_FALSE(view.IsTaken(jpg, 9));
    for (int i = 0; i < 5000; ++i) view.Add("X" + std::to_string(100000 + i) + ".jpg");
    for (int i = 0; i < 5000; i += 2) view.Remove("x" + std::to_string(100000 + i) + ".JPG");
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(view.IsTaken(jpg, 100000 + i), i % 2 == 1) << i;
    view.Clear();
    EXPECT_FALSE(view.IsTaken(view.Extension(".jpg"), 100001));
}

}  // namespace
