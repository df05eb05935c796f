/*
 * Checks Win32FileSystem, and the directories and log files it hands out, on a real disk: listing,
 * walking down and up, name lookup, renaming and opening a log. Files are laid out and read back
 * mostly through the TestFiles helpers, so the expected state comes by a second route. The fixture
 * gives each test a fresh directory. Its List and ListOpened turn a listing into a map and leave
 * success and path prefix in members, which describe the last listing only, so a test reads them
 * before it lists again.
 */
#include "Win32FileSystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "Utf16.h"

namespace {

class Win32FileSystemTest : public ::testing::Test {
protected:
    struct Listed {
        bool isDirectory;
        bool isDots;
        bool isLink;
    };

    // The listing by name; prefix is the directory's TopPathWithSeparator.
    std::map<std::string, Listed> List(const std::string& path) {
        // The opened directory is a temporary that lives until the listing is done, so it is
        // released before the test goes on.
        return ListOpened(fileSystem.OpenDirectory(path));
    }
    // Takes null as a failed open: the map stays empty, prefix is "" and listed is false, because
    // the && stops before List is called.
    std::map<std::string, Listed> ListOpened(const std::unique_ptr<IDirectory>& directory) {
        std::map<std::string, Listed> entries;
        prefix = directory != nullptr ? std::string(directory->TopPathWithSeparator()) : "";
        listed = directory != nullptr && directory->List([&](const DirEntry& entry) {
            const std::string name(entry.name);
            // Checked before the assignment below, which would otherwise hide a repeated name by
            // overwriting its entry.
            EXPECT_EQ(entries.count(name), 0u) << "listed twice: " << name;
            entries[name] = {entry.isDirectory, entry.isDots, entry.isLink};
        });
        return entries;
    }

    static std::set<std::string> Names(const std::map<std::string, Listed>& entries) {
        std::set<std::string> names;
        for (const auto& [name, entry] : entries) names.insert(name);
        return names;
    }

    // Declared before fileSystem and so destroyed after it: the file system object is gone when
    // the directory is removed.
    TempDirectory dir;
    Win32FileSystem fileSystem;
    bool listed = false;
    std::string prefix;
};

TEST_F(Win32FileSystemTest, ListsEveryEntryWithItsKindAndFullPath) {
    MakeDirectory(dir / "sub");
    WriteFile(dir / "a.jpg");
    WriteFile(dir / "secret.jpg");
    ASSERT_TRUE(SetFileAttributesW(Widen(dir / "secret.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    MakeDirectory(dir / "hidden dir");
    ASSERT_TRUE(SetFileAttributesW(Widen(dir / "hidden dir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    WriteFile(dir / ".profile");
    // Reading the attributes back proves the setup. ".profile" was given none, yet must report
    // hidden as well, so the test stops here on a system that does not treat dot names that way.
    for (const char* hidden : {"secret.jpg", "hidden dir", ".profile"}) {
        ASSERT_TRUE(GetFileAttributesA((dir / hidden).c_str()) & FILE_ATTRIBUTE_HIDDEN) << hidden;
    }

    const auto entries = List(dir.Path());

    ASSERT_TRUE(listed);
    // Hidden and system entries must be listed like the rest, and so must the dot entries, which
    // are marked rather than left out.
    EXPECT_EQ(Names(entries),
              (std::set<std::string>{".", "..", "sub", "a.jpg", "secret.jpg", "hidden dir", ".profile"}));
    EXPECT_EQ(prefix, dir.Path() + "\\");
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        const bool dots = name == "." || name == "..";
        EXPECT_EQ(entry.isDots, dots);
        EXPECT_EQ(entry.isDirectory, dots || name == "sub" || name == "hidden dir");
        EXPECT_FALSE(entry.isLink);
    }
}

TEST_F(Win32FileSystemTest, FullPathIsAbsoluteAndNormalizedHoweverTheDirectoryIsSpelt) {
    MakeDirectory(dir / "sub");
    MakeDirectory(dir / "sub\\deeper");
    WriteFile(dir / "sub\\a.jpg");
    WriteFile(dir / "sub\\deeper\\b.jpg");

    char previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof previous, previous), 0u);
    // The relative spellings below resolve against the process's current directory.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    const std::string sub = dir / "sub";
    // "deeper" lies in "sub", not here, so "deeper\..\sub\.\" works only if ".." is resolved in
    // the text before the disk is asked: "deeper\.." cancels out, "." drops, and "sub" remains.
    for (const std::string& spelling :
         {std::string("sub"), std::string("sub\\"), std::string("sub/"), std::string(".\\sub"),
          std::string("deeper\\..\\sub\\.\\"), sub, sub + "\\", dir.Path() + "/sub", dir.Path() + "\\\\sub\\\\"}) {
        SCOPED_TRACE(spelling);
        const auto entries = List(spelling);
        ASSERT_TRUE(listed);
        EXPECT_EQ(Names(entries), (std::set<std::string>{".", "..", "a.jpg", "deeper"}));
        EXPECT_EQ(prefix, sub + "\\");
    }

    // A subdirectory lists what lies below its parent by its name, and
    // leaves its path to the walk.
    const std::unique_ptr<IDirectory> parent = fileSystem.OpenDirectory("sub");
    ASSERT_NE(parent, nullptr);
    const auto deeper = ListOpened(parent->OpenSubdirectory("deeper"));
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(Names(deeper), (std::set<std::string>{".", "..", "b.jpg"}));
    // Put back before the fixture's directory is removed, since Windows does not delete the
    // current directory of a process.
    SetCurrentDirectoryA(previous);
}

TEST_F(Win32FileSystemTest, ListingOfADriveRootJoinsWithOneBackslash) {
    const auto entries = List("C:\\");
    ASSERT_TRUE(listed);
    // The map compares names exactly, so the entry must be listed in lower case.
    ASSERT_EQ(entries.count("windows"), 1u);
    EXPECT_TRUE(entries.at("windows").isDirectory);
    EXPECT_EQ(prefix, "C:\\");
}

TEST_F(Win32FileSystemTest, ListingFailsForAMissingDirectoryOrAFile) {
    WriteFile(dir / "a.jpg");
    // Three ways to fail: the last part is missing, a part on the way is missing, or the path
    // names a file.
    for (const std::string& path : {dir / "missing", dir / "missing\\deeper", dir / "a.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(List(path).empty());
        EXPECT_FALSE(listed);
    }
}

TEST_F(Win32FileSystemTest, ListingFailsForADirectoryPastThePathLimit) {
    // MAX_PATH is 260, so the last name alone uses up the limit, however short the temporary path
    // is.
    const std::string longPath = dir.Path() + "\\" + std::string(MAX_PATH, 'a');
    EXPECT_TRUE(List(longPath).empty());
    EXPECT_FALSE(listed);
}

TEST_F(Win32FileSystemTest, DirectoryLinkIsMarked) {
    const std::string linked = LinkedDirectory();
    // Without the prepared directory the test fails instead of being skipped.
    ASSERT_FALSE(linked.empty()) << "run through ctest: with-linked-dir provides KADRIX_LINKED_DIR";
    // MakeDirectory reports a failure if the name exists, so each run needs a linked directory
    // without "plain".
    MakeDirectory(linked + "\\plain");

    const auto entries = List(linked);

    ASSERT_TRUE(listed);
    ASSERT_EQ(entries.count("loop"), 1u);
    EXPECT_TRUE(entries.at("loop").isDirectory);
    EXPECT_TRUE(entries.at("loop").isLink);
    EXPECT_FALSE(entries.at("plain").isLink);
    EXPECT_FALSE(entries.at(".").isLink);

    // Checked again when entered: a link is never, a directory always.
    const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(linked);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->OpenSubdirectory("loop"), nullptr);
    EXPECT_NE(directory->OpenSubdirectory("plain"), nullptr);
    EXPECT_EQ(directory->OpenSubdirectory("missing"), nullptr);
}

// The undo climbs back up a deep tree by the directory above the one it
// holds: the one at its path's parent, as the way down reached it.
TEST_F(Win32FileSystemTest, TheDirectoryAboveASubdirectoryIsTheOneAtItsPathsParent) {
    MakeDirectory(dir / "sub");
    MakeDirectory(dir / "sub\\deeper");
    WriteFile(dir / "sub\\a.jpg");
    const std::unique_ptr<IDirectory> top = fileSystem.OpenDirectory(dir.Path());
    ASSERT_NE(top, nullptr);
    const std::unique_ptr<IDirectory> sub = top->OpenSubdirectory("sub");
    ASSERT_NE(sub, nullptr);
    const std::unique_ptr<IDirectory> deeper = sub->OpenSubdirectory("deeper");
    ASSERT_NE(deeper, nullptr);

    const std::unique_ptr<IDirectory> above = deeper->OpenParent();
    ASSERT_NE(above, nullptr);
    // The identity tells that both objects stand for the same directory on disk, although they
    // were opened by different routes.
    EXPECT_EQ(above->Identity(), sub->Identity());
    FileIdentity identity;
    EXPECT_TRUE(above->Identify("a.jpg", identity));
    // Fits depends on the length of the directory's own path, so equal answers across the range
    // show that the parent got its path back too. With 60 characters in sub's path the answer
    // would turn after 198, as 198 + 61 is 259.
    for (std::size_t length = 150; length < 260; ++length) {
        EXPECT_EQ(above->Fits(std::string(length, 'x')), sub->Fits(std::string(length, 'x'))) << length;
    }
    const std::unique_ptr<IDirectory> aboveThat = above->OpenParent();
    ASSERT_NE(aboveThat, nullptr);
    EXPECT_EQ(aboveThat->Identity(), top->Identity());
    // Above the top lies nothing of the run's.
    EXPECT_EQ(top->OpenParent(), nullptr);
}

// The lookup and the name key agree with the file system's own: same entry
// exactly when the keys are equal, case folded in the ANSI code page.
TEST_F(Win32FileSystemTest, LookupAndNameKeyCompareAsTheFileSystemDoes) {
    struct Case {
        const char* existing;
        const char* asked;
        bool taken;
    };
    // The flag taken serves twice: the lookup must find the entry, and the keys must be equal, in
    // just these cases. Folding changes case only and goes letter by letter, so "ü" is not "u",
    // and "ß" is not "SS".
    const Case cases[] = {
        {"x00001.JPG", "x00001.JPG", true},
        {"x00001.JPG", "X00001.jpg", true},
        {"x00001.JPG", "x00002.JPG", false},
        {"für.jpg", "FÜR.JPG", true},
        {"élan.gif", "ÉLAN.GIF", true},
        {"ÿ.bmp", "Ÿ.BMP", true},
        {"für.jpg", "fur.jpg", false},
        {"straße.jpg", "STRASSE.JPG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.existing) + " / " + c.asked);
        TempDirectory caseDir;
        WriteFile(caseDir / c.existing);
        // The disk must hold the name exactly as written here, or the comparisons below would be
        // about another name.
        ASSERT_EQ(NamesIn(caseDir.Path()), std::set<std::string>{c.existing});

        FileIdentity identity;
        EXPECT_EQ(fileSystem.OpenDirectory(caseDir.Path())->Identify(c.asked, identity), c.taken);
        std::string existingKey, askedKey;
        fileSystem.NameKey(c.existing, existingKey);
        fileSystem.NameKey(c.asked, askedKey);
        EXPECT_EQ(existingKey == askedKey, c.taken);
    }
}

// The find calls of Win32 would take "?" and "*" as wildcards, and both patterns would then match
// x00001.JPG. Identify must treat them as plain characters, which no entry here has.
TEST_F(Win32FileSystemTest, LookupFindsDirectoriesAndNoPatterns) {
    WriteFile(dir / "x00001.JPG");
    MakeDirectory(dir / "Album");
    const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(dir.Path());
    ASSERT_NE(directory, nullptr);
    FileIdentity identity;
    EXPECT_TRUE(directory->Identify("album", identity));
    EXPECT_FALSE(directory->Identify("x0000?.JPG", identity));
    EXPECT_FALSE(directory->Identify("*", identity));
    EXPECT_FALSE(directory->Identify("missing\\x00001.JPG", identity));
}

TEST_F(Win32FileSystemTest, ANameFitsWhileItsFullPathKeepsThePathLimit) {
    const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(dir.Path());
    ASSERT_NE(directory, nullptr);
    // MAX_PATH counts the closing zero, so a full path may have 259 characters. A directory path
    // of 40 and its backslash take 41, which leaves room for a name of 218; one of 219 is too
    // long.
    const std::size_t room = MAX_PATH - 1 - (dir.Path().size() + 1);
    EXPECT_TRUE(directory->Fits(std::string(room, 'n')));
    EXPECT_FALSE(directory->Fits(std::string(room + 1, 'n')));
}

TEST_F(Win32FileSystemTest, LogOpensOnlyAFileOnTheDisk) {
    MakeDirectory(dir / "sub");
    // NUL and CON are device names that Windows can open like files, so a successful open alone
    // does not prove that there is a file on the disk.
    for (const std::string& refused : {dir / "sub", std::string("NUL"), std::string("CON"), dir / "missing\\x.log"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(fileSystem.OpenLog(refused), nullptr);
    }
    const std::unique_ptr<ILogFile> log = fileSystem.OpenLog(dir / "new.log");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->Write("line\n"));
    // Closed before the file is read, so that everything written has reached it.
    EXPECT_TRUE(log->Close());
    // ReadFile does not translate line ends, so this shows the log itself turning "\n" into
    // "\r\n".
    EXPECT_EQ(ReadFile(dir / "new.log"), "line\r\n");
}

TEST_F(Win32FileSystemTest, RenameNeverReplaces) {
    struct Case {
        const char* from;
        const char* to;
        RenameResult result;
    };
    const Case cases[] = {
        {"a.jpg", "X00009.jpg", RenameResult::Done},
        {"a.jpg", "b.jpg", RenameResult::TargetExists},
        {"a.jpg", "X00001.jpg", RenameResult::TargetExists},  // x00001.JPG is there
        {"a.jpg", "Album", RenameResult::TargetExists},       // so is a directory
        {"missing.jpg", "X00009.jpg", RenameResult::Failed},
        {"a.jpg", "missing\\X00009.jpg", RenameResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // A new directory for each case, since a rename that succeeds takes a.jpg away from the
        // next one.
        TempDirectory caseDir;
        WriteFile(caseDir / "a.jpg", "a");
        WriteFile(caseDir / "b.jpg", "b");
        WriteFile(caseDir / "x00001.JPG", "x");
        MakeDirectory(caseDir / "Album");

        std::string reason;
        EXPECT_EQ(fileSystem.OpenDirectory(caseDir.Path())->Rename(c.from, c.to, reason), c.result);
        // A reason is given exactly when the result is Failed; TargetExists is an answer of its
        // own and leaves it empty.
        EXPECT_EQ(c.result == RenameResult::Failed, !reason.empty()) << reason;

        // Starts as the names before the call. Only Done swaps one for another, so any other
        // result must leave the directory as it was.
        std::set<std::string> expected{"a.jpg", "b.jpg", "x00001.JPG", "Album"};
        if (c.result == RenameResult::Done) {
            expected.erase(c.from);
            expected.insert(c.to);
            EXPECT_EQ(ReadFile(caseDir / c.to), "a");
        }
        EXPECT_EQ(NamesIn(caseDir.Path()), expected);
        // The names alone would not show a replaced file, so the contents of the possible targets
        // are compared as well.
        EXPECT_EQ(ReadFile(caseDir / "b.jpg"), "b");
        EXPECT_EQ(ReadFile(caseDir / "x00001.JPG"), "x");
    }
}

}  // namespace
