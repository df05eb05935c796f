#include "Win32FileSystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

class Win32FileSystemTest : public ::testing::Test {
protected:
    // The listing by name; the entry object is reused, so each is copied.
    std::map<std::string, DirEntry> List(const std::string& directory) {
        std::map<std::string, DirEntry> entries;
        listed = fileSystem.ListDirectory(directory, [&](const DirEntry& entry) {
            EXPECT_EQ(entries.count(entry.name), 0u) << "listed twice: " << entry.name;
            entries[entry.name] = entry;
        });
        return entries;
    }

    static std::set<std::string> Names(const std::map<std::string, DirEntry>& entries) {
        std::set<std::string> names;
        for (const auto& [name, entry] : entries) names.insert(name);
        return names;
    }

    TempDirectory dir;
    Win32FileSystem fileSystem;
    bool listed = false;
};

TEST_F(Win32FileSystemTest, ListsEveryEntryWithItsKindAndFullPath) {
    MakeDirectory(dir / "sub");
    WriteFile(dir / "a.jpg");
    WriteFile(dir / "secret.jpg");
    ASSERT_TRUE(SetFileAttributesA((dir / "secret.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    MakeDirectory(dir / "hidden dir");
    ASSERT_TRUE(SetFileAttributesA((dir / "hidden dir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    WriteFile(dir / ".profile");
    for (const char* hidden : {"secret.jpg", "hidden dir", ".profile"}) {
        ASSERT_TRUE(GetFileAttributesA((dir / hidden).c_str()) & FILE_ATTRIBUTE_HIDDEN) << hidden;
    }

    const auto entries = List(dir.Path());

    ASSERT_TRUE(listed);
    EXPECT_EQ(Names(entries),
              (std::set<std::string>{".", "..", "sub", "a.jpg", "secret.jpg", "hidden dir", ".profile"}));
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.fullPath, dir / name);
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
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    const std::string sub = dir / "sub";
    for (const std::string& spelling :
         {std::string("sub"), std::string("sub\\"), std::string("sub/"), std::string(".\\sub"),
          std::string("deeper\\..\\sub\\.\\"), sub, sub + "\\", dir.Path() + "/sub", dir.Path() + "\\\\sub\\\\"}) {
        SCOPED_TRACE(spelling);
        const auto entries = List(spelling);
        ASSERT_TRUE(listed);
        EXPECT_EQ(Names(entries), (std::set<std::string>{".", "..", "a.jpg", "deeper"}));
        for (const auto& [name, entry] : entries) EXPECT_EQ(entry.fullPath, sub + "\\" + name);
    }

    // A subdirectory's full path, as the scan hands it on, lists in turn.
    const std::string deeper = List("sub").at("deeper").fullPath;
    EXPECT_EQ(List(deeper).at("b.jpg").fullPath, sub + "\\deeper\\b.jpg");
    SetCurrentDirectoryA(previous);
}

TEST_F(Win32FileSystemTest, ListingOfADriveRootJoinsWithOneBackslash) {
    const auto entries = List("C:\\");
    ASSERT_TRUE(listed);
    ASSERT_EQ(entries.count("windows"), 1u);
    EXPECT_TRUE(entries.at("windows").isDirectory);
    for (const auto& [name, entry] : entries) EXPECT_EQ(entry.fullPath, "C:\\" + name);
}

TEST_F(Win32FileSystemTest, ListingFailsForAMissingDirectoryOrAFile) {
    WriteFile(dir / "a.jpg");
    for (const std::string& path : {dir / "missing", dir / "missing\\deeper", dir / "a.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(List(path).empty());
        EXPECT_FALSE(listed);
    }
}

TEST_F(Win32FileSystemTest, ListingFailsForADirectoryPastThePathLimit) {
    const std::string longPath = dir.Path() + "\\" + std::string(MAX_PATH, 'a');
    EXPECT_TRUE(List(longPath).empty());
    EXPECT_FALSE(listed);
}

TEST_F(Win32FileSystemTest, DirectoryLinkIsMarked) {
    const std::string linked = LinkedDirectory();
    ASSERT_FALSE(linked.empty()) << "run through ctest: with-linked-dir provides KADRIX_LINKED_DIR";
    MakeDirectory(linked + "\\plain");

    const auto entries = List(linked);

    ASSERT_TRUE(listed);
    ASSERT_EQ(entries.count("loop"), 1u);
    EXPECT_TRUE(entries.at("loop").isDirectory);
    EXPECT_TRUE(entries.at("loop").isLink);
    EXPECT_FALSE(entries.at("plain").isLink);
    EXPECT_FALSE(entries.at(".").isLink);
}

// The taken test and the name key agree with the file system's own lookup:
// same entry exactly when the keys are equal, case folded in the ANSI code page.
TEST_F(Win32FileSystemTest, TakenTestAndNameKeyCompareAsTheFileSystemDoes) {
    struct Case {
        const char* existing;
        const char* asked;
        bool taken;
    };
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
        ASSERT_EQ(NamesIn(caseDir.Path()), std::set<std::string>{c.existing});

        EXPECT_EQ(fileSystem.IsTaken(caseDir / c.asked), c.taken);
        std::string existingKey, askedKey;
        fileSystem.NameKey(c.existing, existingKey);
        fileSystem.NameKey(c.asked, askedKey);
        EXPECT_EQ(existingKey == askedKey, c.taken);
    }
}

TEST_F(Win32FileSystemTest, TakenTestFindsDirectoriesAndNoPatterns) {
    WriteFile(dir / "x00001.JPG");
    MakeDirectory(dir / "Album");
    EXPECT_TRUE(fileSystem.IsTaken(dir / "album"));
    EXPECT_FALSE(fileSystem.IsTaken(dir / "x0000?.JPG"));
    EXPECT_FALSE(fileSystem.IsTaken(dir / "*"));
    EXPECT_FALSE(fileSystem.IsTaken(dir / "missing\\x00001.JPG"));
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
        TempDirectory caseDir;
        WriteFile(caseDir / "a.jpg", "a");
        WriteFile(caseDir / "b.jpg", "b");
        WriteFile(caseDir / "x00001.JPG", "x");
        MakeDirectory(caseDir / "Album");

        EXPECT_EQ(fileSystem.Rename(caseDir / c.from, caseDir / c.to), c.result);

        std::set<std::string> expected{"a.jpg", "b.jpg", "x00001.JPG", "Album"};
        if (c.result == RenameResult::Done) {
            expected.erase(c.from);
            expected.insert(c.to);
            EXPECT_EQ(ReadFile(caseDir / c.to), "a");
        }
        EXPECT_EQ(NamesIn(caseDir.Path()), expected);
        EXPECT_EQ(ReadFile(caseDir / "b.jpg"), "b");
        EXPECT_EQ(ReadFile(caseDir / "x00001.JPG"), "x");
    }
}

}  // namespace
