// Names that no single code page holds, on the real Win32 file system: each
// is listed, looked up, read and renamed as exactly itself.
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

class Win32UnicodeNamesTest : public ::testing::Test {
protected:
    std::map<std::string, DirEntry> List(IDirectory& directory) {
        std::map<std::string, DirEntry> entries;
        EXPECT_TRUE(directory.List([&](const DirEntry& entry) {
            DirEntry copy = entry;
            copy.name = {};
            EXPECT_TRUE(entries.emplace(std::string(entry.name), copy).second) << "listed twice: " << entry.name;
        }));
        return entries;
    }

    std::unique_ptr<IDirectory> Open(const std::string& path) {
        std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(path);
        EXPECT_NE(directory, nullptr) << path;
        return directory;
    }

    TempDirectory dir;
    Win32FileSystem fileSystem;
};

// Each beside the look-alike that the ANSI code page would turn it into.
const char* const kLookAlikes[][2] = {
    {"\xEF\xBC\xA1.jpg", "A.jpg"},                            // fullwidth A
    {"\xCE\xA9mega.jpg", "Omega.jpg"},                        // Greek capital omega
    {"\xC5\x82\xC3\xB3" "d\xC5\xBA.jpg", "lodz.jpg"},         // łódź
    {"\xE5\x86\x99\xE7\x9C\x9F.jpg", "??.jpg"},               // 写真; '?' cannot be a name: the ASCII one is absent
    {"\xF0\x9F\x98\x80.jpg", "_.jpg"},                        // an emoji, a surrogate pair
};

TEST_F(Win32UnicodeNamesTest, EveryNameIsListedLookedUpAndRenamedAsItself) {
    for (const auto& pair : kLookAlikes) {
        WriteFile(dir / pair[0], std::string("real ") + pair[0]);
        if (std::string(pair[1]).find('?') == std::string::npos) WriteFile(dir / pair[1], "look-alike");
    }
    const std::unique_ptr<IDirectory> directory = Open(dir.Path());
    ASSERT_NE(directory, nullptr);
    const auto entries = List(*directory);
    for (const auto& pair : kLookAlikes) {
        SCOPED_TRACE(pair[0]);
        ASSERT_EQ(entries.count(pair[0]), 1u);
        FileIdentity identity;
        ASSERT_TRUE(directory->Identify(pair[0], identity));
        EXPECT_EQ(identity, entries.at(pair[0]).identity) << "the listing and the lookup name one file";
        if (entries.count(pair[1]) != 0) {
            EXPECT_NE(identity, entries.at(pair[1]).identity);
        }

        const std::string renamed = std::string("X") + pair[0];
        std::string reason;
        ASSERT_EQ(directory->Rename(pair[0], renamed.c_str(), reason), RenameResult::Done) << reason;
        EXPECT_EQ(ReadFile(dir / renamed), std::string("real ") + pair[0]);
        FileIdentity after;
        ASSERT_TRUE(directory->Identify(renamed.c_str(), after));
        EXPECT_EQ(after, identity) << "a rename keeps the file's identity";
        if (entries.count(pair[1]) != 0) {
            EXPECT_EQ(ReadFile(dir / pair[1]), "look-alike");
        }
    }
}

// Names the system would otherwise normalize into others: a trailing dot or
// blank, a device's name.
TEST_F(Win32UnicodeNamesTest, NamesAreTakenLiterally) {
    const std::unique_ptr<IDirectory> directory = Open(dir.Path());
    ASSERT_NE(directory, nullptr);
    WriteFile(dir / "a.jpg", "plain");
    for (const char* name : {"a.jpg.", "a.jpg ", "CON.jpg", "nul"}) {
        SCOPED_TRACE(name);
        std::string reason;
        ASSERT_EQ(directory->Rename("a.jpg", name, reason), RenameResult::Done) << reason;
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{name});
        FileIdentity identity;
        EXPECT_TRUE(directory->Identify(name, identity));
        EXPECT_FALSE(directory->Identify("a.jpg", identity));
        ASSERT_EQ(directory->Rename(name, "a.jpg", reason), RenameResult::Done) << reason;
        EXPECT_EQ(ReadFile(dir / "a.jpg"), "plain");
    }
}

// As NTFS compares: one UTF-16 code unit at a time, without regard to case,
// and nothing more ("ß" is no "SS", and a surrogate is not folded: the case
// pairs beyond the BMP are two names each).
TEST_F(Win32UnicodeNamesTest, NamesCompareAsTheFileSystemComparesThem) {
    struct Case {
        const char* existing;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"\xC4\x8D.jpg", "\xC4\x8C.JPG", true},             // č Č
        {"\xCF\x83.jpg", "\xCE\xA3.jpg", true},             // σ Σ
        {"\xC7\x86.jpg", "\xC7\x84.jpg", true},             // ǆ Ǆ
        {"\xEF\xBD\x81.jpg", "\xEF\xBC\xA1.jpg", true},     // ａ Ａ
        {"f\xC3\xBCr.jpg", "F\xC3\x9CR.JPG", true},         // für FÜR
        {"\xC3\xBF.bmp", "\xC5\xB8.BMP", true},             // ÿ Ÿ
        {"stra\xC3\x9F" "e.jpg", "STRASSE.JPG", false},     // ß SS
        {"\xCF\x82.jpg", "\xCF\x83.jpg", false},            // ς σ
        {"\xC4\xB1.jpg", "I.jpg", false},                   // ı I
        {"\xEF\xBC\xA1.jpg", "A.jpg", false},               // Ａ A
        {"\xF0\x9F\x98\x80.jpg", "\xF0\x9F\x98\x81.jpg", false},
        {"\xF0\x90\x90\xA8.jpg", "\xF0\x90\x90\x80.jpg", false},  // Deseret U+10428 U+10400
        {"\xF0\x90\x90\x80.jpg", "\xF0\x90\x90\xA8.JPG", false},
        {"\xF0\x90\x93\x98.jpg", "\xF0\x90\x92\xB0.jpg", false},  // Osage U+104D8 U+104B0
        {"\xF0\x9E\xA4\xA2.jpg", "\xF0\x9E\xA4\x80.jpg", false},  // Adlam U+1E922 U+1E900
        {"\xF0\x9E\xA4\xA2" "a.jpg", "\xF0\x9E\xA4\xA2" "A.JPG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.existing) + " / " + c.asked);
        TempDirectory caseDir;
        WriteFile(caseDir / c.existing);
        const std::unique_ptr<IDirectory> directory = Open(caseDir.Path());
        ASSERT_NE(directory, nullptr);
        FileIdentity identity;
        EXPECT_EQ(directory->Identify(c.asked, identity), c.same) << "the file system's lookup";
        const std::wstring existing = Widen(c.existing);
        const std::wstring asked = Widen(c.asked);
        EXPECT_EQ(CompareStringOrdinal(existing.c_str(), -1, asked.c_str(), -1, TRUE) == CSTR_EQUAL, c.same);
        std::string existingKey, askedKey;
        fileSystem.NameKey(c.existing, existingKey);
        fileSystem.NameKey(c.asked, askedKey);
        EXPECT_EQ(existingKey == askedKey, c.same) << "the name key";
    }
}

// Two names Linux holds side by side that are one name to Windows: each is
// its own file, reached by its exact name.
TEST_F(Win32UnicodeNamesTest, NamesThatDifferOnlyInCaseAreEachReachedExactly) {
    const std::string names = UnixNamesDirectory();
    ASSERT_FALSE(names.empty()) << "run through ctest: with-linked-dir provides KADRIX_UNIX_NAMES_DIR";
    const std::unique_ptr<IDirectory> directory = Open(names);
    ASSERT_NE(directory, nullptr);
    const auto entries = List(*directory);
    ASSERT_EQ(entries.count("\xC4\x8C.jpg"), 1u);
    ASSERT_EQ(entries.count("\xC4\x8D.jpg"), 1u);
    EXPECT_NE(entries.at("\xC4\x8C.jpg").identity, entries.at("\xC4\x8D.jpg").identity);
    for (const auto& [name, content] : {std::pair<const char*, const char*>{"\xC4\x8C.jpg", "upper"},
                                        {"\xC4\x8D.jpg", "lower"}}) {
        SCOPED_TRACE(name);
        std::unique_ptr<IByteSource> file = directory->OpenToRead(name);
        ASSERT_NE(file, nullptr);
        char bytes[8] = {};
        ASSERT_EQ(file->ReadAt(0, bytes, sizeof bytes), 5u);
        EXPECT_EQ(std::string(bytes, 5), content);
    }
}

// Two names Linux made of bytes that are no UTF-8 list alike under Wine
// (U+FFFD), and that name leads to one of them only: a rename asked for the
// other file renames nothing, whatever file the name leads to.
TEST_F(Win32UnicodeNamesTest, AFileIsRenamedOnlyAsTheFileListed) {
    const std::string alike = UnixMadeDirectory("alike");
    ASSERT_FALSE(alike.empty()) << "run through ctest: with-linked-dir provides KADRIX_UNIX_MADE_DIR";
    const std::unique_ptr<IDirectory> directory = Open(alike);
    ASSERT_NE(directory, nullptr);
    const char* const name = "\xEF\xBF\xBD.jpg";
    std::vector<FileIdentity> listed;
    ASSERT_TRUE(directory->List([&](const DirEntry& entry) {
        if (entry.name == name) listed.push_back(entry.identity);
    }));
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_NE(listed[0], listed[1]);
    FileIdentity reached;
    ASSERT_TRUE(directory->Identify(name, reached));
    const FileIdentity other = reached == listed[0] ? listed[1] : listed[0];

    std::string reason;
    EXPECT_EQ(directory->RenameIdentified(name, other, "X00001.jpg", reason), RenameResult::Failed);
    EXPECT_EQ(reason, "Another file under its name now");
    FileIdentity found;
    EXPECT_FALSE(directory->Identify("X00001.jpg", found)) << "the file the name led to was renamed";

    ASSERT_EQ(directory->RenameIdentified(name, reached, "X00002.jpg", reason), RenameResult::Done) << reason;
    ASSERT_EQ(directory->RenameIdentified(name, other, "X00003.jpg", reason), RenameResult::Done) << reason;
    ASSERT_TRUE(directory->Identify("X00002.jpg", found));
    EXPECT_EQ(found, reached);
    ASSERT_TRUE(directory->Identify("X00003.jpg", found));
    EXPECT_EQ(found, other);
    EXPECT_EQ((std::set<std::string>{ReadFile(alike + "\\X00002.jpg"), ReadFile(alike + "\\X00003.jpg")}),
              (std::set<std::string>{"ff", "fe"}));
}

TEST_F(Win32UnicodeNamesTest, AFileIsReadAtAnyOffsetAndOnlyARegularFileIsOpened) {
    std::string content;
    for (int i = 0; i < 100000; ++i) content += static_cast<char>('a' + i % 26);
    const std::string name = "\xE5\x86\x99\xE7\x9C\x9F.jpg";
    WriteFile(dir / name, content);
    MakeDirectory(dir / "album");
    const std::unique_ptr<IDirectory> directory = Open(dir.Path());
    ASSERT_NE(directory, nullptr);

    std::unique_ptr<IByteSource> file = directory->OpenToRead(name.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), content.size());
    char bytes[16];
    ASSERT_EQ(file->ReadAt(70000, bytes, sizeof bytes), sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), content.substr(70000, sizeof bytes));
    EXPECT_EQ(file->ReadAt(content.size() - 3, bytes, sizeof bytes), 3u);
    EXPECT_EQ(file->ReadAt(content.size() + 10, bytes, sizeof bytes), 0u);

    for (const char* refused : {"album", "missing.jpg", "..\\x.jpg", "*.jpg"}) {
        EXPECT_EQ(directory->OpenToRead(refused), nullptr) << refused;
    }
    // A FIFO is refused without waiting for a writer. (Wine shows a Unix
    // link to a file as the file itself, so a link cannot be told here.)
    const std::string names = UnixNamesDirectory();
    ASSERT_FALSE(names.empty());
    const std::unique_ptr<IDirectory> unixNames = Open(names);
    ASSERT_NE(unixNames, nullptr);
    EXPECT_EQ(unixNames->OpenToRead("pipe.jpg"), nullptr);
    EXPECT_NE(unixNames->OpenToRead("\xC4\x8D.jpg"), nullptr);
}

TEST_F(Win32UnicodeNamesTest, LastWriteGivesTheMomentAndTheLocalClock) {
    const std::string name = "\xC4\x8C" "apek.jpg";
    WriteFile(dir / name);
    // 2026-07-12 15:30:12.25 UTC.
    SYSTEMTIME universal{2026, 7, 0, 12, 15, 30, 12, 250};
    FILETIME written;
    ASSERT_TRUE(SystemTimeToFileTime(&universal, &written));
    HANDLE handle = CreateFileW(Widen(dir / name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
    CloseHandle(handle);
    SYSTEMTIME local;
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));

    const std::unique_ptr<IDirectory> directory = Open(dir.Path());
    ASSERT_NE(directory, nullptr);
    WriteTime time;
    ASSERT_TRUE(directory->LastWrite(name.c_str(), time));
    EXPECT_EQ(time.seconds, 1783870212);
    EXPECT_EQ(time.nanosecond, 250000000);
    EXPECT_EQ(time.local, (CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                                        local.wSecond, 250000000}));
    EXPECT_FALSE(directory->LastWrite("missing.jpg", time));
}

// The platform limit counts UTF-16 code units, whatever the UTF-8 bytes.
TEST_F(Win32UnicodeNamesTest, ANameFitsByItsUtf16Length) {
    const std::unique_ptr<IDirectory> directory = Open(dir.Path());
    ASSERT_NE(directory, nullptr);
    const std::size_t room = MAX_PATH - 1 - (Widen(dir.Path()).size() + 1);
    std::string units;  // "ł": two bytes, one unit
    for (std::size_t i = 0; i < room; ++i) units += "\xC5\x82";
    EXPECT_TRUE(directory->Fits(units));
    EXPECT_FALSE(directory->Fits(units + "x"));
    std::string pairs;  // an emoji: four bytes, two units
    for (std::size_t i = 0; i < room / 2; ++i) pairs += "\xF0\x9F\x98\x80";
    EXPECT_TRUE(directory->Fits(pairs + std::string(room % 2, 'x')));
    EXPECT_FALSE(directory->Fits(pairs + std::string(room % 2 + 1, 'x')));
}

// A subdirectory is entered only as the directory its parent listed, and a
// directory renames only while its path still leads to it.
TEST_F(Win32UnicodeNamesTest, ADirectoryReplacedSinceItsListingIsNeitherEnteredNorRenamedIn) {
    const std::string sub = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // Łódź
    MakeDirectory(dir / sub);
    WriteFile(dir / sub + "\\a.jpg", "first");
    const std::unique_ptr<IDirectory> top = Open(dir.Path());
    ASSERT_NE(top, nullptr);
    List(*top);
    std::unique_ptr<IDirectory> entered = top->OpenSubdirectory(sub);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(List(*entered).count("a.jpg"), 1u);

    // Swapped for another directory of the same name.
    ASSERT_TRUE(MoveFileW(Widen(dir / sub).c_str(), Widen(dir / "moved").c_str()));
    MakeDirectory(dir / sub);
    WriteFile(dir / sub + "\\a.jpg", "second");
    EXPECT_EQ(top->OpenSubdirectory(sub), nullptr);
    std::string reason;
    EXPECT_EQ(entered->Rename("a.jpg", "X00001.jpg", reason), RenameResult::Failed);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(NamesIn(dir / sub), std::set<std::string>{"a.jpg"});
    EXPECT_EQ(NamesIn(dir / "moved"), std::set<std::string>{"a.jpg"});

    // Listed again, the new one is entered.
    List(*top);
    std::unique_ptr<IDirectory> again = top->OpenSubdirectory(sub);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Rename("a.jpg", "X00001.jpg", reason), RenameResult::Done) << reason;
    EXPECT_EQ(ReadFile(dir / sub + "\\X00001.jpg"), "second");
}

TEST_F(Win32UnicodeNamesTest, TheLogIsWindows1252WithAQuestionMarkForWhatItCannotHold) {
    const std::string path = dir / "\xC5\x81\xC3\xB3" "d\xC5\xBA.log";  // Łódź.log
    const std::unique_ptr<ILogFile> log = fileSystem.OpenLog(path);
    ASSERT_NE(log, nullptr);
    // "Grüße Čapek 写真 😀 €"
    EXPECT_TRUE(log->Write("Gr\xC3\xBC\xC3\x9F" "e \xC4\x8C" "apek "
                           "\xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x98\x80 \xE2\x82\xAC\n"));
    EXPECT_TRUE(log->Write("plain"));  // ASCII stays as it is
    EXPECT_TRUE(log->Close());
    EXPECT_EQ(ReadFile(path), "Gr\xFC\xDF" "e ?apek ?? ? \x80\r\n" "plain");
}

}  // namespace
