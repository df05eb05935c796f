#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Ascii.h"
#include "DirectoryView.h"
#include "FixedClock.h"
#include "Format.h"
#include "LineFormat.h"
#include "MemoryFileSystem.h"
#include "Run.h"
#include "ScriptedHost.h"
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
}

// UTF-8 names with the letters whose keys have another length written as
// [sz] (ß), [s] (ſ, the long s) and [n] (ŉ), so that the source means the
// same bytes under any execution character set.
std::string Utf8(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> kLetters[] = {
        {"[sz]", "\xC3\x9F"}, {"[s]", "\xC5\xBF"}, {"[n]", "\xC5\x89"}};
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const auto letter = std::find_if(std::begin(kLetters), std::end(kLetters),
                                         [&](const auto& l) { return text.substr(i, l.first.size()) == l.first; });
        if (letter == std::end(kLetters)) {
            bytes += text[i++];
        } else {
            bytes += letter->second;
            i += letter->first.size();
        }
    }
    return bytes;
}

// The in-memory file system with a fold as a Unicode file system might have
// it, whose keys are longer or shorter than their names: a to z to upper
// case, ß to "SS" (two bytes to two, one letter to two), ſ to "S" (two bytes
// to one), ŉ to "ʼN" (two bytes to three).
class LengthChangingFold : public MemoryFileSystem {
public:
    void NameKey(std::string_view name, std::string& key) const override {
        static const std::pair<std::string_view, std::string_view> kFolds[] = {
            {"\xC3\x9F", "SS"}, {"\xC5\xBF", "S"}, {"\xC5\x89", "\xCA\xBCN"}};
        key.clear();
        for (std::size_t i = 0; i < name.size();) {
            const auto fold = std::find_if(std::begin(kFolds), std::end(kFolds),
                                           [&](const auto& f) { return name.substr(i, f.first.size()) == f.first; });
            if (fold == std::end(kFolds)) {
                key += UpperAscii(name[i++]);
            } else {
                key += fold->second;
                i += fold->first.size();
            }
        }
    }
};

TEST(DirectoryViewFoldTest, ComparesKeysWhateverLengthsTheFoldGives) {
    const LengthChangingFold fs;
    struct Case {
        const char* name;
        const char* extension;  // as a file would ask
        long long number;
        bool taken;
    };
    struct Group {
        const char* prefix;
        std::vector<Case> cases;  // in listing order: heads change and come back
    };
    const Group groups[] = {
        {"[s]tra[sz]e",  // 8 bytes, key STRASSE of 7
         {
             {"Stra[sz]00003.jpg", ".jpg", 3, false},          // STRASS: too short a head
             {"Stra[sz]e00001.jpg", ".jpg", 1, true},          // 7 bytes before the number
             {"Stra[sz]e[s]00002.jpg", ".jpg", 2, false},      // STRASSES: too long a head
             {"Stra[sz]e123456", "", 123456, true},            // no extension
             {"[s]tra[s][s]e00004.JPG", ".jpg", 4, true},      // 10 bytes before the number
             {"Stra[sz]e0005.jpg", ".jpg", 5, false},          // four digits
             {"STRASSE00006.jpg", ".JPG", 6, true},            // 7 bytes, none folded
             {"Stra[sz]e000007.jpg", ".jpg", 7, false},        // a zero "%05lld" never writes
             {"[s]tra[sz]e00008[s].jpg", ".jpg", 8, false},    // a letter after the number
             {"STRASSE00009.[s]vg", ".SVG", 9, true},          // the extension's key too
             {"[s]tra[sz]e00010.x.jpg", ".jpg", 10, false},    // an extension starts at the last dot
             {"[n]00011.jpg", ".jpg", 11, false},              // another prefix
         }},
        {"[n]",  // 2 bytes, key ʼN of 3
         {
             {"[n]00001.jpg", ".jpg", 1, true},
             {"\xCA\xBCN00002.jpg", ".jpg", 2, true},  // the key's own spelling
             {"[n]0003.jpg", ".jpg", 3, false},
             {"N00004.jpg", ".jpg", 4, false},
         }},
        {"[s]2",  // a digit in the prefix: key S2
         {
             {"s200001.jpg", ".jpg", 1, true},
             {"[s]200002.jpg", ".jpg", 2, true},
             {"s2000003.jpg", ".jpg", 3, false},  // after S2 a zero too many
             {"s00004.jpg", ".jpg", 4, false},    // its head fits, its key lacks the 2
             {"[sz]200005.jpg", ".jpg", 5, false},  // SS2
             {"s300006.jpg", ".jpg", 6, false},     // S3: its head fits, the rest of its key does not
         }},
        {"",  // no prefix: a target's head is empty
         {
             {"a00001.jpg", ".jpg", 1, false},
             {"00002.jpg", ".jpg", 2, true},
             {"[s]00003.jpg", ".jpg", 3, false},
             {"00004.[s]", ".S", 4, true},
         }},
    };
    for (const Group& group : groups) {
        SCOPED_TRACE(group.prefix);
        DirectoryView view(fs, Utf8(group.prefix));
        for (const Case& c : group.cases) view.Add(Utf8(c.name));
        for (const Case& c : group.cases) {
            EXPECT_EQ(view.IsTaken(view.Extension(Utf8(c.extension)), c.number), c.taken) << c.name;
        }
    }

    DirectoryView view(fs, Utf8("[s]tra[sz]e"));
    EXPECT_TRUE(view.Add(Utf8("Stra[sz]e00001.jpg")));
    EXPECT_FALSE(view.Add(Utf8("Stra[sz]e0002.jpg")));
    view.Remove("STRASSE00001.JPG");  // another spelling of the same name
    EXPECT_FALSE(view.IsTaken(view.Extension(".jpg"), 1));
}

// The scan's own targets, spelt with a prefix whose key is shorter, are
// seen as taken from the listing on: no rename is tried onto a taken name.
TEST(DirectoryViewFoldTest, ARunSeesTakenTargetsUnderSuchAFold) {
    LengthChangingFold fs;
    ScriptedHost host;
    FixedClock clock;
    RunSettings settings;
    settings.m_strPath = "C:\\F";
    settings.m_strName = Utf8("[s]tra[sz]e");
    settings.m_nStart = 1;
    for (const char* name : {"a.jpg", "[s]tra[sz]e00002.jpg", "b.jpg", "STRASSE00004.jpg"}) {
        fs.AddFile("C:\\F\\" + Utf8(name));
    }
    const auto resultLines = [&] {
        std::vector<std::string> lines;
        for (const auto& line : host.lines) {
            if (!line.text.empty() && line.text[0] == '\t') lines.push_back(line.text);
        }
        return lines;
    };

    ScriptedRunScan(settings, host, fs, clock);
    EXPECT_EQ(resultLines(), (std::vector<std::string>{
                                 Utf8("\t0001 - DONE:  a.jpg -> [s]tra[sz]e00001.jpg"),
                                 Utf8("\t0003 - DONE:  [s]tra[sz]e00002.jpg -> [s]tra[sz]e00003.jpg"),
                                 Utf8("\t0005 - DONE:  b.jpg -> [s]tra[sz]e00005.jpg"),
                                 Utf8("\t0006 - DONE:  STRASSE00004.jpg -> [s]tra[sz]e00006.jpg"),
                             }));
    EXPECT_EQ(fs.renameCalls, 4);

    // Again, keeping taken targets: the first file has its own.
    settings.m_bRenameForSure = 0;
    ScriptedRunScan(settings, host, fs, clock);
    EXPECT_EQ(resultLines(), (std::vector<std::string>{
                                 Utf8("\t0002 - KEEP:  [s]tra[sz]e00001.jpg"),
                                 Utf8("\t0002 - DONE:  [s]tra[sz]e00003.jpg -> [s]tra[sz]e00002.jpg"),
                                 Utf8("\t0003 - DONE:  [s]tra[sz]e00005.jpg -> [s]tra[sz]e00003.jpg"),
                                 Utf8("\t0004 - DONE:  [s]tra[sz]e00006.jpg -> [s]tra[sz]e00004.jpg"),
                             }));
    EXPECT_EQ(fs.renameCalls, 7);
    EXPECT_EQ(fs.Names("C:\\F"), (std::vector<std::string>{Utf8("[s]tra[sz]e00001.jpg"), Utf8("[s]tra[sz]e00002.jpg"),
                                                          Utf8("[s]tra[sz]e00003.jpg"), Utf8("[s]tra[sz]e00004.jpg")}));
}

}  // namespace
