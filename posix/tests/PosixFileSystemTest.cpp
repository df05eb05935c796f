/*
 * Checks PosixFileSystem against real files in a temporary tree: what a listing delivers and in
 * which order, which names count as taken, and how a rename ends. The listing tests go through
 * List, which copies the entries into a vector that NamesOf and Find then search. The rename tests
 * run once with the directory listed beforehand and once without, and again in a child process
 * where the kernel's no-replace flag is refused.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "PosixFileSystem.h"
#include "RefusedRenameFlag.h"
#include "TempTree.h"

namespace {

// Copies of an entry's fields, to be looked at after the listing has ended.
struct Listed {
    std::string name;
    std::string fullPath;
    bool isDirectory;
    bool isDots;
    bool isLink;
};

// An empty result can also mean that the listing failed; started, where given, tells the two
// apart.
std::vector<Listed> List(PosixFileSystem& fs, const std::string& directory, bool* started = nullptr) {
    std::vector<Listed> entries;
    const bool ok = fs.ListDirectory(directory, [&](const DirEntry& e) {
        entries.push_back({e.name, e.fullPath, e.isDirectory, e.isDots, e.isLink});
    });
    if (started != nullptr) *started = ok;
    return entries;
}

std::vector<std::string> NamesOf(const std::vector<Listed>& entries) {
    std::vector<std::string> names;
    for (const Listed& e : entries) names.push_back(e.name);
    return names;
}

// The pointer leads into entries and holds only as long as that vector lives unchanged; null if
// the name is not there.
const Listed* Find(const std::vector<Listed>& entries, const std::string& name) {
    for (const Listed& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(PosixListing, DeliversEveryEntryInTheOrderOfAnNtfsDirectory) {
    TempTree tree;
    // Upper-case folding puts '_' and '~' after the letters, where folding to
    // lower case or plain bytes would not; a case pair goes by its bytes.
    for (const char* name : {"b.jpg", "_c.jpg", "a.jpg", "Z.jpg", "~t", "A.jpg", ".hidden", "#rename",
                             "9.jpg", "10.jpg", "\xC3\xA4.jpg", "ab", "aB"}) {
        tree.File(name);
    }
    tree.Directory("B");

    PosixFileSystem fs;
    // The dots come first, although '#' (0x23) sorts before '.' (0x2E). Digits go one by one, so
    // 10.jpg precedes 9.jpg. Both aB and ab have the key AB, which precedes B, and 'B' (0x42) puts
    // aB before ab. The umlaut's first byte, 0xC3, is above '~' (0x7E).
    EXPECT_EQ(NamesOf(List(fs, tree.Root())),
              (std::vector<std::string>{".", "..", "#rename", ".hidden", "10.jpg", "9.jpg", "A.jpg", "a.jpg",
                                        "aB", "ab", "B", "b.jpg", "Z.jpg", "_c.jpg", "~t", "\xC3\xA4.jpg"}));
}

TEST(PosixListing, FullPathIsTheRealPathOfTheDirectoryAndTheName) {
    TempTree tree;
    tree.Directory("top");
    tree.Directory("top/sub");
    tree.File("top/f.jpg");
    PosixFileSystem fs;

    // The doubled slash, the "." and the "sub/.." must all vanish from the full paths.
    const std::vector<Listed> viaDots = List(fs, tree.Root() + "//top/./sub/../");
    ASSERT_NE(Find(viaDots, "f.jpg"), nullptr);
    EXPECT_EQ(Find(viaDots, "f.jpg")->fullPath, tree.Path("top/f.jpg"));
    // Only the directory is resolved; the entry's own name is appended as it is, even when it is
    // "..".
    EXPECT_EQ(Find(viaDots, "..")->fullPath, tree.Path("top/.."));

    // A relative directory is made absolute from the working directory.
    const int here = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    const std::vector<Listed> relative = List(fs, "top");
    // Goes back before the listing is checked, since a failed ASSERT would leave the test, and the
    // tests after it, in the wrong directory.
    ASSERT_EQ(fchdir(here), 0);
    close(here);
    ASSERT_NE(Find(relative, "sub"), nullptr);
    EXPECT_EQ(Find(relative, "sub")->fullPath, tree.Path("top/sub"));

    // The root gives "/name", not "//name".
    const std::vector<Listed> root = List(fs, "/");
    ASSERT_NE(Find(root, "tmp"), nullptr);
    EXPECT_EQ(Find(root, "tmp")->fullPath, "/tmp");
}

TEST(PosixListing, TellsDirectoriesAndLinksFromTheEntryWithoutFollowingLinks) {
    TempTree tree;
    tree.File("file");
    tree.Directory("dir");
    tree.Link("to-dir", "dir");
    tree.Link("to-file", "file");
    tree.Link("dangling", "missing");
    tree.Link("up", "..");

    PosixFileSystem fs;
    const std::vector<Listed> entries = List(fs, tree.Root());
    struct Expected {
        const char* name;
        bool isDirectory;
        bool isLink;
        bool isDots;
    };
    for (const Expected& x : std::vector<Expected>{{".", true, false, true},
                                                   {"..", true, false, true},
                                                   {"file", false, false, false},
                                                   {"dir", true, false, false},
                                                   {"to-dir", true, true, false},
                                                   {"to-file", false, true, false},
                                                   {"dangling", false, true, false},
                                                   {"up", true, true, false}}) {
        // For a link, isDirectory speaks of its target: to-dir and up are links and directories,
        // while dangling, whose target is missing, is a link alone.
        const Listed* e = Find(entries, x.name);
        ASSERT_NE(e, nullptr) << x.name;
        EXPECT_EQ(e->isDirectory, x.isDirectory) << x.name;
        EXPECT_EQ(e->isLink, x.isLink) << x.name;
        EXPECT_EQ(e->isDots, x.isDots) << x.name;
    }
    // The two dots and the six entries made above, so nothing the table does not name was
    // delivered.
    EXPECT_EQ(entries.size(), 8u);
}

TEST(PosixListing, FailsForWhatIsNoDirectory) {
    TempTree tree;
    tree.File("file");
    PosixFileSystem fs;
    for (const std::string& path : {tree.Path("missing"), tree.Path("file"), std::string()}) {
        // Starts as true, so that a false can only come from the listing.
        bool started = true;
        EXPECT_TRUE(List(fs, path, &started).empty()) << path;
        EXPECT_FALSE(started) << path;
    }
}

TEST(PosixTakenTest, AnyEntryIsTakenComparedByBytes) {
    TempTree tree;
    tree.File("x00001.jpg");
    tree.Directory("dir");
    tree.Link("dangling", "missing");
    PosixFileSystem fs;
    EXPECT_TRUE(fs.IsTaken(tree.Path("x00001.jpg")));
    EXPECT_TRUE(fs.IsTaken(tree.Path("dir")));
    // The link itself holds the name, though following it would find nothing.
    EXPECT_TRUE(fs.IsTaken(tree.Path("dangling")));
    EXPECT_FALSE(fs.IsTaken(tree.Path("X00001.JPG")));
    // A path below a plain file cannot exist, so it is free rather than an error.
    EXPECT_FALSE(fs.IsTaken(tree.Path("x00001.jpg/inside")));
}

// Renames inside the listed directory go through its descriptor, others by
// path; both must behave alike.
class PosixRename : public testing::TestWithParam<bool> {
protected:
    PosixRename() {
        tree.File("a.jpg", "a");
        tree.File("b.jpg", "b");
        if (GetParam()) List(fs, tree.Root());
    }
    TempTree tree;
    PosixFileSystem fs;
};

TEST_P(PosixRename, RenamesAndNeverReplaces) {
    EXPECT_EQ(fs.Rename(tree.Path("a.jpg"), tree.Path("b.jpg")), RenameResult::TargetExists);
    EXPECT_EQ(fs.Rename(tree.Path("a.jpg"), tree.Path("x00001.jpg")), RenameResult::Done);
    // The source is gone since the line before, which must be told apart from a target that
    // exists.
    EXPECT_EQ(fs.Rename(tree.Path("a.jpg"), tree.Path("x00002.jpg")), RenameResult::Failed);
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"b.jpg", "x00001.jpg"}));
    // The contents show that the refused rename left b.jpg alone.
    EXPECT_EQ(tree.Read("b.jpg"), "b");
    EXPECT_EQ(tree.Read("x00001.jpg"), "a");
}

// Where the kernel refuses the flag, as ENOSYS (no renameat2; glibc passes it
// on as EINVAL) or EINVAL (a file system without it), a link and an unlink do
// the rename, and the link refuses an existing name just the same.
TEST_P(PosixRename, FallsBackToLinkAndUnlinkWhereTheFlagIsRefused) {
    for (const int error : {ENOSYS, EINVAL}) {
        // The steps run in a child process, where a failed expectation would not reach this one,
        // so the number of the first step that went wrong comes back as the outcome.
        const int outcome = RunWithRenameFlagRefused(error, [&] {
            if (fs.Rename(tree.Path("a.jpg"), tree.Path("b.jpg")) != RenameResult::TargetExists) return 1;
            if (fs.Rename(tree.Path("a.jpg"), tree.Path("x00001.jpg")) != RenameResult::Done) return 2;
            if (fs.Rename(tree.Path("missing"), tree.Path("x00002.jpg")) != RenameResult::Failed) return 3;
            return 0;
        });
        EXPECT_EQ(outcome, 0) << "errno " << error << (outcome == -1 ? ": the child could not refuse renameat2" : "");
        EXPECT_EQ(tree.Names(), (std::vector<std::string>{"b.jpg", "x00001.jpg"}));
        EXPECT_EQ(tree.Read("b.jpg"), "b");
        EXPECT_EQ(tree.Read("x00001.jpg"), "a");
        // Puts a.jpg back for the next error number. This process has the flag still, and a plain
        // rename needs none.
        ASSERT_EQ(rename(tree.Path("x00001.jpg").c_str(), tree.Path("a.jpg").c_str()), 0);
    }
}

// Bool() gives false and true, so each PosixRename test runs twice.
INSTANTIATE_TEST_SUITE_P(InAndOutsideTheListedDirectory, PosixRename, testing::Bool());

}  // namespace
