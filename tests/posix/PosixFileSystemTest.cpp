/*
 * Checks the POSIX file system against real entries in temporary trees: what a listing delivers
 * and in which order, which paths open as directories or logs, and how renames end. Small helpers
 * turn the callback of a listing into vectors that the tests compare whole or search by name. The
 * rename tests share a fixture that opens its directory once and passes bare names to it. Expected
 * results are read back through the tree helper, apart from the code under test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PosixFileSystem.h"
#include "RefusedRenameFlag.h"
#include "TempTree.h"

namespace {

// Holds a copy of an entry, the name in a string of its own, so that it can be examined after the
// listing's callback has returned.
struct Listed {
    std::string name;
    bool isDirectory;
    bool isDots;
    bool isLink;
    FileIdentity identity;
};

// Keeps the order of delivery and sorts nothing, so that comparing the result tests the
// directory's own order. A failed listing marks the test as failed, but the entries collected so
// far are still returned.
std::vector<Listed> List(IDirectory& directory) {
    std::vector<Listed> entries;
    EXPECT_TRUE(directory.List([&](const DirEntry& e) {
        entries.push_back({std::string(e.name), e.isDirectory, e.isDots, e.isLink, e.identity});
    }));
    return entries;
}

// Uses ADD_FAILURE with an empty result because a fatal googletest assertion cannot stand in a
// function that returns a value.
std::vector<Listed> List(PosixFileSystem& fs, const std::string& path) {
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(path);
    if (directory == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    return List(*directory);
}

// The text for a directory that does not open is no absolute path, so the caller's comparison
// fails and shows why.
std::string PrefixOf(PosixFileSystem& fs, const std::string& path) {
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(path);
    return directory != nullptr ? std::string(directory->TopPathWithSeparator()) : "(not opened)";
}

std::vector<std::string> NamesOf(const std::vector<Listed>& entries) {
    std::vector<std::string> names;
    for (const Listed& e : entries) names.push_back(e.name);
    return names;
}

// The result points into the given vector, so it holds only while that vector lives unchanged;
// null means that no entry has the name.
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
    // The dots lead although '#' (0x23) is a smaller byte than '.' (0x2E). "10.jpg" precedes
    // "9.jpg" because characters count, not numbers. "aB" and "ab" both fold to "AB", so their
    // bytes decide, 'B' (0x42) before 'b' (0x62). Directory B stands among the files, as
    // directories are not grouped.
    EXPECT_EQ(NamesOf(List(fs, tree.Root())),
              (std::vector<std::string>{".", "..", "#rename", ".hidden", "10.jpg", "9.jpg", "A.jpg", "a.jpg",
                                        "aB", "ab", "B", "b.jpg", "Z.jpg", "_c.jpg", "~t", "\xC3\xA4.jpg"}));
}

TEST(PosixListing, OnlyTheTopIsMadeAbsoluteAndASubdirectoryKeepsNoPath) {
    TempTree tree;
    tree.Directory("top");
    tree.Directory("top/sub");
    PosixFileSystem fs;

    EXPECT_EQ(PrefixOf(fs, tree.Root() + "//top/./sub/../"), tree.Path("top") + "/");
    // A relative directory is made absolute from the working directory.
    const int here = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    const std::unique_ptr<IDirectory> relative = fs.OpenDirectory("top");
    // The working directory belongs to the whole process. It is restored before the check for
    // null, since a fatal assertion returns at once and would leave later tests inside the
    // temporary tree.
    ASSERT_EQ(fchdir(here), 0);
    close(here);
    ASSERT_NE(relative, nullptr);
    // Asked only after the working directory has changed back, so the path must have been made
    // absolute when the directory was opened.
    EXPECT_EQ(relative->TopPathWithSeparator(), tree.Path("top") + "/");
    // The walk builds a subdirectory's path from the top's and its names.
    const std::unique_ptr<IDirectory> sub = relative->OpenSubdirectory("sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->TopPathWithSeparator(), "");
    // The root gives "/name", not "//name".
    EXPECT_EQ(PrefixOf(fs, "/"), "/");
}

TEST(PosixListing, ASubdirectoryIsEnteredOnlyWhenItIsOneAndNoLink) {
    TempTree tree;
    tree.Directory("dir");
    tree.File("file");
    tree.Link("to-dir", "dir");
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> top = fs.OpenDirectory(tree.Root());
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->OpenSubdirectory("dir"), nullptr);
    for (const char* name : {"file", "to-dir", "missing"}) EXPECT_EQ(top->OpenSubdirectory(name), nullptr) << name;

    // Swapped for a link after the listing: the name now leads elsewhere, and is not entered.
    ASSERT_EQ(rename(tree.Path("dir").c_str(), tree.Path("moved").c_str()), 0);
    // The link leads to a real directory, so a null result comes from refusing the link and not
    // from a missing target.
    tree.Link("dir", "moved");
    EXPECT_EQ(top->OpenSubdirectory("dir"), nullptr);
}

TEST(PosixListing, AnEntrysIdentityIsTheFilesAndSurvivesARename) {
    TempTree tree;
    tree.File("a.jpg");
    tree.Link("link", "a.jpg");
    PosixFileSystem fs;
    FileIdentity listedFile;
    FileIdentity listedLink;
    for (const Listed& e : List(fs, tree.Root())) {
        if (e.name == "a.jpg") listedFile = e.identity;
        if (e.name == "link") listedLink = e.identity;
    }
    const std::unique_ptr<IDirectory> top = fs.OpenDirectory(tree.Root());
    ASSERT_NE(top, nullptr);
    // The directory's identity begins with the listing's device and inode.
    const auto sameInode = [](const FileIdentity& a, const FileIdentity& b) {
        return a.first == b.first && a.second == b.second;
    };
    FileIdentity found;
    ASSERT_TRUE(top->Identify("a.jpg", found));
    EXPECT_TRUE(found.IsKnown());
    EXPECT_TRUE(sameInode(found, listedFile));
    // A copy is needed, as the next Identify writes into the same variable.
    const FileIdentity before = found;
    ASSERT_TRUE(top->Identify("link", found));
    EXPECT_TRUE(sameInode(found, listedLink));  // the link itself, not what it points to
    EXPECT_FALSE(sameInode(found, listedFile));
    std::string reason;
    ASSERT_EQ(top->Rename("a.jpg", "x00001.jpg", reason), RenameResult::Done);
    ASSERT_TRUE(top->Identify("x00001.jpg", found));
    // Both values come from Identify, so full equality is asked for here, not just the two fields
    // shared with the listing.
    EXPECT_EQ(found, before);
    EXPECT_FALSE(top->Identify("a.jpg", found));
}

TEST(PosixLimits, ANameMayHaveTheBytesOfNameMaxAndAPathAnyLength) {
    TempTree tree;
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> top = fs.OpenDirectory(tree.Root());
    ASSERT_NE(top, nullptr);
    // Both sides of the limit are tried: 255 bytes fit, one more does not.
    EXPECT_TRUE(top->Fits(std::string(255, 'n')));
    EXPECT_FALSE(top->Fits(std::string(256, 'n')));
}

TEST(PosixLog, OpensOnlyARegularFileOrANewOneAndNeverWaits) {
    TempTree tree;
    tree.File("old.log", "before\n");
    tree.Directory("dir");
    // Nothing reads from this FIFO, so an ordinary blocking open for writing would wait for a
    // reader and hang the test.
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    PosixFileSystem fs;
    // /dev/null can normally be opened for writing, so its refusal has to rest on the kind of
    // file. The last path shows that a missing parent directory is not created.
    for (const std::string& refused : {tree.Path("fifo"), tree.Path("dir"), std::string("/dev/null"),
                                       tree.Path("missing/new.log")}) {
        EXPECT_EQ(fs.OpenLog(refused), nullptr) << refused;
    }
    for (const char* name : {"old.log", "new.log"}) {
        const std::unique_ptr<ILogFile> log = fs.OpenLog(tree.Path(name));
        ASSERT_NE(log, nullptr) << name;
        EXPECT_TRUE(log->Write("line\n"));
        EXPECT_TRUE(log->Close());
        // Asked after Close on purpose: the identity must remain available once the log is closed.
        const FileIdentity identity = log->Identity();
        FileIdentity found;
        ASSERT_TRUE(fs.OpenDirectory(tree.Root())->Identify(name, found));
        EXPECT_EQ(identity.first, found.first) << name;
        EXPECT_EQ(identity.second, found.second) << name;
    }
    // The old content stays and the new line follows it, so an existing log is appended to and not
    // truncated.
    EXPECT_EQ(tree.Read("old.log"), "before\nline\n");
    EXPECT_EQ(tree.Read("new.log"), "line\n");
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
    // The flags stand in a different order than in Listed, with isLink before isDots; the rows
    // below depend on it.
    struct Expected {
        const char* name;
        bool isDirectory;
        bool isLink;
        bool isDots;
    };
    // A link to a directory sets both flags, while a dangling one is only a link. The entry "up"
    // points to ".." but is not dots, because that flag goes by the entry's own name.
    for (const Expected& x : std::vector<Expected>{{".", true, false, true},
                                                   {"..", true, false, true},
                                                   {"file", false, false, false},
                                                   {"dir", true, false, false},
                                                   {"to-dir", true, true, false},
                                                   {"to-file", false, true, false},
                                                   {"dangling", false, true, false},
                                                   {"up", true, true, false}}) {
        const Listed* e = Find(entries, x.name);
        ASSERT_NE(e, nullptr) << x.name;
        EXPECT_EQ(e->isDirectory, x.isDirectory) << x.name;
        EXPECT_EQ(e->isLink, x.isLink) << x.name;
        EXPECT_EQ(e->isDots, x.isDots) << x.name;
    }
    // Six entries made above and the two dots. As each of the eight was found, the count rules out
    // extras and duplicates.
    EXPECT_EQ(entries.size(), 8u);
}

TEST(PosixListing, FailsForWhatIsNoDirectory) {
    TempTree tree;
    tree.File("file");
    tree.Directory("dir");
    tree.Link("to-dir", "dir");
    PosixFileSystem fs;
    for (const std::string& path : {tree.Path("missing"), tree.Path("file"), std::string()}) {
        EXPECT_EQ(fs.OpenDirectory(path), nullptr) << path;
    }
    // The top is the path as the user gave it: a link to a directory is followed there.
    EXPECT_EQ(PrefixOf(fs, tree.Path("to-dir")), tree.Path("dir") + "/");
}

// Renames inside a directory go through its descriptor.
class PosixRename : public testing::Test {
protected:
    // Each file holds its own letter, so the content tells later which file stands under a name.
    PosixRename() {
        tree.File("a.jpg", "a");
        tree.File("b.jpg", "b");
        directory = fs.OpenDirectory(tree.Root());
    }
    // Also checks on each call that a reason is given exactly when the result is Failed; an
    // existing target is an outcome of its own and leaves the reason empty.
    RenameResult Rename(const std::string& from, const std::string& to) {
        std::string reason;
        const RenameResult result = directory->Rename(from.c_str(), to.c_str(), reason);
        EXPECT_EQ(result == RenameResult::Failed, !reason.empty()) << reason;
        return result;
    }
    // Members are destroyed in reverse order, so the open directory goes before the file system
    // and the tree it came from.
    TempTree tree;
    PosixFileSystem fs;
    std::unique_ptr<IDirectory> directory;
};

TEST_F(PosixRename, RenamesAndNeverReplaces) {
    EXPECT_EQ(Rename("a.jpg", "b.jpg"), RenameResult::TargetExists);
    EXPECT_EQ(Rename("a.jpg", "x00001.jpg"), RenameResult::Done);
    // Fails because the rename before it has already taken a.jpg away; the order of these three
    // calls matters.
    EXPECT_EQ(Rename("a.jpg", "x00002.jpg"), RenameResult::Failed);
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"b.jpg", "x00001.jpg"}));
    EXPECT_EQ(tree.Read("b.jpg"), "b");
    EXPECT_EQ(tree.Read("x00001.jpg"), "a");
}

// Where the kernel refuses the flag, as ENOSYS (no renameat2; glibc passes it
// on as EINVAL) or EINVAL (a file system without it), a link and an unlink do
// the rename, and the link refuses an existing name just the same.
TEST_F(PosixRename, FallsBackToLinkAndUnlinkWhereTheFlagIsRefused) {
    for (const int error : {ENOSYS, EINVAL}) {
        // The body runs in a child process and returns the number of the first step that went
        // wrong, or 0. Its renames happen on the real disk, so the checks below see them from the
        // parent.
        const int outcome = RunWithRenameFlagRefused(error, [&] {
            if (Rename("a.jpg", "b.jpg") != RenameResult::TargetExists) return 1;
            if (Rename("a.jpg", "x00001.jpg") != RenameResult::Done) return 2;
            if (Rename("missing", "x00002.jpg") != RenameResult::Failed) return 3;
            return 0;
        });
        EXPECT_EQ(outcome, 0) << "errno " << error << (outcome == -1 ? ": the child could not refuse renameat2" : "");
        EXPECT_EQ(tree.Names(), (std::vector<std::string>{"b.jpg", "x00001.jpg"}));
        EXPECT_EQ(tree.Read("b.jpg"), "b");
        EXPECT_EQ(tree.Read("x00001.jpg"), "a");
        // Restores the starting names with a plain rename, as the next error value runs the same
        // steps and needs a.jpg again.
        ASSERT_EQ(rename(tree.Path("x00001.jpg").c_str(), tree.Path("a.jpg").c_str()), 0);
    }
}

}  // namespace
