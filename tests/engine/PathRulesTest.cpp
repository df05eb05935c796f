/*
 * Checks the rules that take paths and names apart, under Windows and under POSIX rules. Splitting
 * a path, deriving a name from a directory's path and telling whether a name stands for one entry
 * each have a table of cases, with single tests for what does not fit a table. The last test joins
 * the name check to the pattern a run gives its new names. These functions work on text alone, so
 * no file system is set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "NameRules.h"
#include "PathRules.h"

namespace {

// The four parts, put together again in this order, give the path back unchanged: separators stay
// with the directory and the dot stays with the extension.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* baseName;
    const char* extension;
};

class SplitPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, SplitsLikeTheRuntimeLibrary) {
    const SplitCase& c = GetParam();
    PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.baseName, c.baseName);
    EXPECT_EQ(parts.extension, c.extension);
}

// The extension starts at the last dot after the last separator. So "archive.tar.gz" keeps ".tar"
// in its base name, ".profile" is all extension, and the dot in the directory "a.b" does not
// count. Both slashes separate here, and a server path has no drive.
INSTANTIATE_TEST_SUITE_P(
    Windows, SplitPathTest,
    testing::Values(SplitCase{"C:\\Fotos\\a.jpg", "C:", "\\Fotos\\", "a", ".jpg"},
                    SplitCase{"C:\\Fotos\\archive.tar.gz", "C:", "\\Fotos\\", "archive.tar", ".gz"},
                    SplitCase{"C:\\Fotos\\.profile", "C:", "\\Fotos\\", "", ".profile"},
                    SplitCase{"C:\\Fotos\\README", "C:", "\\Fotos\\", "README", ""},
                    SplitCase{"C:/Fotos/a.b/c", "C:", "/Fotos/a.b/", "c", ""},
                    SplitCase{"\\\\server\\share\\x.JPG", "", "\\\\server\\share\\", "x", ".JPG"},
                    SplitCase{"a.jpg", "", "", "a", ".jpg"},
                    SplitCase{"C:a.jpg", "C:", "", "a", ".jpg"},
                    SplitCase{"trailing.", "", "", "trailing", "."},
                    SplitCase{"", "", "", "", ""}));

// The colon and the backslashes are plain characters here, so only the last '/' ends the directory
// and "a\b" stays whole as the base name.
TEST(SplitPathTest, PosixRulesKnowNoDriveAndNoBackslash) {
    PathParts parts = SplitPath("/home/c:\\x/a\\b.jpg", kPosixPathRules);
    EXPECT_EQ(parts.drive, "");
    EXPECT_EQ(parts.directory, "/home/c:\\x/");
    EXPECT_EQ(parts.baseName, "a\\b");
    EXPECT_EQ(parts.extension, ".jpg");
}

struct DeriveCase {
    const char* path;
    const char* name;
};

class DeriveNameTest : public testing::TestWithParam<DeriveCase> {};

// The name is the last piece between backslashes, without the drive. If it holds commas, empty
// pieces are passed over and the second piece is put before the first: "2001,Rom,alt" gives
// "Rom2001", and the third piece is dropped.
TEST_P(DeriveNameTest, GivesTheDirectorysOwnName) {
    EXPECT_EQ(DeriveNameFromPath(GetParam().path), GetParam().name) << GetParam().path;
}

// Forward slashes do not separate here even under Windows rules, unlike in SplitPath:
// "C:/Fotos/Urlaub" loses only its drive. Blanks are kept, so "Meier, Hans" becomes " HansMeier"
// with the space in front.
INSTANTIATE_TEST_SUITE_P(
    Windows, DeriveNameTest,
    testing::Values(DeriveCase{"C:\\Bilder\\Urlaub", "Urlaub"}, DeriveCase{"C:\\Bilder\\Urlaub\\", "Urlaub"},
                    DeriveCase{"C:\\Bilder\\\\Urlaub\\\\", "Urlaub"}, DeriveCase{"Urlaub", "Urlaub"},
                    DeriveCase{"\\\\server\\share", "share"}, DeriveCase{"C:\\", ""}, DeriveCase{"\\", ""},
                    DeriveCase{"C:", ""}, DeriveCase{"", ""},
                    DeriveCase{"C:/Fotos/Urlaub", "/Fotos/Urlaub"},
                    DeriveCase{"D:\\Fotos\\Meier, Hans", " HansMeier"},
                    DeriveCase{"2001,Rom,alt", "Rom2001"}, DeriveCase{"x\\,,a,,b", "ba"},
                    // Commas that leave no second piece: the one piece there is, or nothing.
                    DeriveCase{"C:\\abc,", "abc"}, DeriveCase{"C:\\,abc", "abc"}, DeriveCase{"C:\\,", ""},
                    DeriveCase{"C:\\,,,", ""}));

// The second path has no name of its own. It must give an empty string, not the "Rom" of the call
// before.
TEST(DeriveNameTest, KeepsNoStateBetweenCalls) {
    EXPECT_EQ(DeriveNameFromPath("C:\\Fotos\\Rom"), "Rom");
    EXPECT_EQ(DeriveNameFromPath("C:\\"), "");
}

// The path comes to 1499 characters and its last piece alone to 306, so a buffer of fixed size for
// either would show up as a wrong or shortened name.
TEST(DeriveNameTest, WorksOnPathsOfAnyLength) {
    std::string path = "C:";
    for (int i = 0; i < 100; ++i) path += "\\directory" + std::to_string(i);
    path += "\\" + std::string(300, 'x') + ",first";
    ASSERT_GT(path.size(), 1000u);
    EXPECT_EQ(DeriveNameFromPath(path), "first" + std::string(300, 'x'));
}

TEST(DeriveNameTest, PosixRulesSplitAtSlashOnly) {
    EXPECT_EQ(DeriveNameFromPath("/srv/Fotos/Meier, Hans/", kPosixPathRules), " HansMeier");
    EXPECT_EQ(DeriveNameFromPath("/srv/a\\b", kPosixPathRules), "a\\b");
    // Without drives "C:" is part of the name; under Windows rules it would be taken off.
    EXPECT_EQ(DeriveNameFromPath("C:x", kPosixPathRules), "C:x");
    EXPECT_EQ(DeriveNameFromPath("/", kPosixPathRules), "");
}

// What names one entry, on each platform: every byte of the name counts, the
// first and the last as much as the high ones, which mean nothing here.
struct EntryNameCase {
    // A std::string and not a pointer, because two cases hold a zero byte. Their lengths are given
    // by hand, 7 and 6, since a literal alone would end at that byte.
    std::string name;
    bool onWindows;
    bool onPosix;
};

class EntryNameTest : public testing::TestWithParam<EntryNameCase> {};

TEST_P(EntryNameTest, TellsANameOfOneEntry) {
    const EntryNameCase& c = GetParam();
    EXPECT_EQ(NamesOneEntry(c.name, kWindowsPathRules), c.onWindows);
    EXPECT_EQ(NamesOneEntry(c.name, kPosixPathRules), c.onPosix);
}

// The backslash and the colon are refused only under Windows rules; '/', a zero byte, the empty
// name, "." and ".." are refused under both. Three dots are an ordinary name.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryNameTest,
    testing::Values(EntryNameCase{"img000001.jpg", true, true}, EntryNameCase{"", false, false},
                    EntryNameCase{".", false, false}, EntryNameCase{"..", false, false},
                    EntryNameCase{"...", true, true}, EntryNameCase{".profile", true, true},
                    EntryNameCase{"/a.jpg", false, false}, EntryNameCase{"a.jpg/", false, false},
                    EntryNameCase{"a\\b.jpg", false, true}, EntryNameCase{"\\", false, true},
                    EntryNameCase{"a:b.jpg", false, true}, EntryNameCase{":", false, true},
                    EntryNameCase{std::string("a\0b.jpg", 7), false, false},
                    EntryNameCase{std::string("a.jpg\0", 6), false, false},
                    EntryNameCase{"\xC3\xA4\xFF\x80\x7F\x01.jpg", true, true},
                    EntryNameCase{"[a]{b}~|.jpg", true, true}));

// The new name needs five digits right before the old extension, so "x0001.jpg" with four fails,
// and so does a change to ".png". Both names must also pass as one entry under the rules given,
// which is why the old name "a:b.jpg" fails on Windows only.
TEST(EntryNameTest, ARunsRenameKeepsTheExtensionAfterFiveDigits) {
    EXPECT_TRUE(IsRenameARunMakes("img.jpg", "x00001.jpg", kPosixPathRules));
    EXPECT_TRUE(IsRenameARunMakes("img", "00001", kPosixPathRules));
    EXPECT_FALSE(IsRenameARunMakes("img.jpg", "x0001.jpg", kPosixPathRules));
    EXPECT_FALSE(IsRenameARunMakes("img.jpg", "x00001.png", kPosixPathRules));
    EXPECT_FALSE(IsRenameARunMakes("img.jpg", "a/x00001.jpg", kPosixPathRules));
    EXPECT_FALSE(IsRenameARunMakes("a:b.jpg", "x00001.jpg", kWindowsPathRules));
    EXPECT_TRUE(IsRenameARunMakes("a:b.jpg", "x00001.jpg", kPosixPathRules));
}

}  // namespace
