/*
 * Renames real files, then undoes the renames from the journal the run left, and compares the tree
 * before and after. The fixture points LOCALAPPDATA at a temporary directory, so run and undo meet
 * in one store there: the run writes its journal and reports its path in lastJournal, while the
 * undo is given no path and finds the journal in the store itself. Tests step in between the two,
 * by reading the journal, putting a file in the way or simulating first, and one writes the
 * journal by hand in place of a run.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "EnvironmentScope.h"
#include "Journal.h"
#include "JournalFormat.h"
#include "JournalReader.h"
#include "JournaledRun.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TestFiles.h"
#include "Undo.h"
#include "Win32Clock.h"
#include "Win32EarlierJournals.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"

namespace {

// A run and its undo on real files, as the dialog and kadrix-cli.exe make them.
class Win32UndoTest : public ::testing::Test {
protected:
    Win32UndoTest() : scope("LOCALAPPDATA", state.Path()) {
        MakeDirectory(dir / "Fotos");
        settings.m_strPath = dir / "Fotos";
        settings.m_strName = "X";
        settings.m_nStart = 1;
    }

    RunOutcome JournaledRun() { return RunJournaled(settings, host, fileSystem, clock, store, lastJournal); }
    UndoOutcome Undo() { return UndoJournaled({}, store, fileSystem, earlierJournals, host, clock); }

    // Every file below Fotos with its content.
    std::map<std::string, std::string> Contents(const std::string& relative = "Fotos") {
        std::map<std::string, std::string> contents;
        for (const std::string& name : NamesIn(dir / relative)) {
            const std::string path = relative + "\\" + name;
            const DWORD attributes = ::GetFileAttributesW(Widen(dir / path).c_str());
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                const auto below = Contents(path);
                contents.insert(below.begin(), below.end());
                // A directory gets an entry of its own, so that an empty or missing one shows in
                // the comparison. Keys carry the whole path below the temporary directory, such as
                // Fotos\Rom\c.bmp, so the maps of two levels merge without a clash.
                contents[path] = "directory";
            } else {
                contents[path] = ReadFile(dir / path);
            }
        }
        return contents;
    }

    // Members are built in this order: state must exist before scope sets LOCALAPPDATA to it, and
    // scope must stand before the store, which takes its directory from that variable when it is
    // made.
    TempDirectory dir;
    TempDirectory state;
    EnvironmentScope scope;
    Win32JournalStore store;
    Win32FileSystem fileSystem;
    Win32EarlierJournals earlierJournals;
    Win32Clock clock;
    ScriptedHost host;
    RunSettings settings;
    std::string lastJournal;
};

TEST_F(Win32UndoTest, ARunAndItsUndoGiveBackEveryNameAndContentInATree) {
    MakeDirectory(dir / "Fotos\\Rom");
    // Each file holds its own path as content, so files that trade names show up even if the set
    // of names is right. Only notes.txt is passed over by the run, hence three renames for four
    // files.
    for (const char* file : {"Fotos\\IMG_4711.JPG", "Fotos\\b.gif", "Fotos\\notes.txt", "Fotos\\Rom\\c.bmp"}) {
        WriteFile(dir / file, file);
    }
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    const auto before = Contents();
    ASSERT_EQ(JournaledRun().totals.renamedFiles, 3);
    ASSERT_NE(Contents(), before);

    // The journal lies in the user's store, as text with CR LF, and its
    // identities (volume serial and file id) still match after the renames.
    EXPECT_EQ(lastJournal.rfind(store.Directory() + "\\", 0), 0u) << lastJournal;
    EXPECT_EQ(ReadFile(lastJournal).rfind("KADRIX-JOURNAL\t4\r\nSTART\t", 0), 0u);
    JournalContents journal;
    ASSERT_EQ(ReadJournal(store, lastJournal, fileSystem.Rules(), earlierJournals, journal), JournalReadResult::Read);
    ASSERT_EQ(journal.records.size(), 3u);
    for (const JournalRecord& record : journal.records) {
        FileIdentity now;
        // The path is rebuilt from the journal, not taken from the test, so a wrongly recorded
        // subdirectory such as Rom would fail here too.
        const std::string directoryPath = DirectoryPath(journal, record.directory, '\\');
        const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(directoryPath);
        ASSERT_NE(directory, nullptr) << directoryPath;
        ASSERT_TRUE(directory->Identify(record.newName.c_str(), now)) << directoryPath << " " << record.newName;
        EXPECT_EQ(now, record.identity) << directoryPath << " " << record.newName;
    }

    const UndoOutcome undo = Undo();
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(undo.counts.undone, 3);
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
    // A journal once undone is not taken up a second time.
    EXPECT_EQ(Undo().end, UndoEnd::NothingToUndo);
}

TEST_F(Win32UndoTest, TheUndoGivesBackNamesOfAnyCodePage) {
    const std::string sub = "Fotos\\\xC5\x81\xC3\xB3" "d\xC5\xBA";  // Łódź
    MakeDirectory(dir / sub);
    // The fullwidth A and the plain A would become one name under a best-fit conversion to an ANSI
    // code page, and the emoji takes a surrogate pair in UTF-16. The literals are split because a
    // hex escape would swallow a following d or a as another digit.
    const char* const names[] = {"Fotos\\\xEF\xBC\xA1.jpg", "Fotos\\A.jpg", "Fotos\\\xF0\x9F\x98\x80.jpg",
                                 "Fotos\\\xC5\x81\xC3\xB3" "d\xC5\xBA\\\xC4\x8C" "apek.jpg"};
    for (const char* file : names) WriteFile(dir / file, file);
    settings.m_bRecurse = 1;
    const auto before = Contents();

    const RunOutcome run = JournaledRun();
    ASSERT_TRUE(run.completed);
    EXPECT_EQ(run.totals.renamedFiles, 4);
    for (const char* file : names) {
        EXPECT_EQ(::GetFileAttributesW(Widen(dir / file).c_str()), INVALID_FILE_ATTRIBUTES) << file;
    }

    const UndoOutcome undo = Undo();
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(undo.end, UndoEnd::Completed);
    EXPECT_EQ(undo.counts.undone, 4);
}

// A journal of an earlier version, which wrote its names in Windows-1252
// and named a file by its size and times, is still undone.
TEST_F(Win32UndoTest, AJournalOfAnEarlierVersionIsStillUndone) {
    const std::string sub = "Fotos\\B\xC3\xBC" "cher";  // Bücher
    MakeDirectory(dir / sub);
    WriteFile(dir / sub + "\\X00001.jpg", "photo");
    WriteFile(dir / "Fotos\\X00002.jpg", "other");
    const auto identityText = [](const FileIdentity& identity) {
        std::string text;
        journal_format::AppendIdentity(text, identity);
        return text;
    };
    const std::unique_ptr<IDirectory> top = fileSystem.OpenDirectory(dir / "Fotos");
    const std::unique_ptr<IDirectory> books = fileSystem.OpenDirectory(dir / sub);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(books, nullptr);
    FileIdentity renamed;
    ASSERT_TRUE(earlierJournals.Identify(*books, "X00001.jpg", renamed));
    EXPECT_NE(renamed.third, 0u) << "size, creation and last-write time";
    FileIdentity changed;  // recorded before the file was written again
    ASSERT_TRUE(earlierJournals.Identify(*top, "X00002.jpg", changed));
    // One less in the third part is enough to make the recorded identity differ from the file's,
    // so the undo must leave X00002.jpg alone.
    changed.third -= 1;
    MakeDirectory(state / "Kadrix");
    MakeDirectory(state / "Kadrix\\journal");
    // A RENAME line belongs to the directory named last before it: the first to TOP, the second to
    // directory 1. Each gives the old name, then the new one, with ü and ß as the single bytes FC
    // and DF, which the undo must turn into UTF-8 to find the directory and restore the name.
    WriteFile(state / "Kadrix\\journal\\2026-12-18_09-05-07.123.journal",
              "KADRIX-JOURNAL\t2\r\nSTART\t2026-12-18 09:05:07\r\nPATH\t" + dir / "Fotos" + "\r\nTOP\t" +
                  identityText(top->Identity()) + "\r\nRENAME\t" + identityText(changed) +
                  "\tb.jpg\tX00002.jpg\r\nDIRECTORY\t1\t" + identityText(books->Identity()) +
                  "\tB\xFC" "cher\r\nRENAME\t" + identityText(renamed) + "\tGr\xFC\xDF" "e.jpg\tX00001.jpg\r\n");

    const UndoOutcome undo = Undo();
    EXPECT_EQ(undo.end, UndoEnd::Completed);
    EXPECT_EQ(undo.counts.undone, 1);
    EXPECT_EQ(undo.counts.left, 1);
    EXPECT_EQ(ReadFile(dir / sub + "\\Gr\xC3\xBC\xC3\x9F" "e.jpg"), "photo");
    EXPECT_EQ(ReadFile(dir / "Fotos\\X00002.jpg"), "other");
    const auto texts = host.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "\t0002 - UNDONE:  X00001.jpg -> Gr\xC3\xBC\xC3\x9F" "e.jpg"),
              texts.end());
}

TEST_F(Win32UndoTest, AnOldNameTakenInAnyCaseIsNeverReplaced) {
    WriteFile(dir / "Fotos\\a.jpg", "a");
    WriteFile(dir / "Fotos\\b.jpg", "b");
    JournaledRun();
    // By now a.jpg has become X00001.jpg, so this makes a new file rather than overwriting the
    // first.
    WriteFile(dir / "Fotos\\A.JPG", "intruder");
    const UndoOutcome undo = Undo();
    EXPECT_EQ(undo.counts.undone, 1);
    EXPECT_EQ(undo.counts.left, 1);
    EXPECT_EQ(NamesIn(dir / "Fotos"), (std::set<std::string>{"A.JPG", "X00001.jpg", "b.jpg"}));
    EXPECT_EQ(ReadFile(dir / "Fotos\\A.JPG"), "intruder");
    EXPECT_EQ(ReadFile(dir / "Fotos\\X00001.jpg"), "a");
    const auto texts = host.Texts();
    // The index is fixed: five lines come before the first record's, so a change to the undo's
    // heading moves it.
    EXPECT_EQ(texts[5], "\t0001 - LEFT:  X00001.jpg -> a.jpg (old name taken)");
}

// Two names Linux made of bytes that are no UTF-8 list alike under Wine
// (U+FFFD), and that name leads to one of them only: each file is renamed
// only as the file listed, so that every record names the file at its new
// name and the undo takes back no other file's rename.
TEST_F(Win32UndoTest, AFileIsRenamedOnlyAsTheFileListed) {
    const std::string alike = UnixMadeDirectory("alike");
    ASSERT_FALSE(alike.empty()) << "run through ctest: with-linked-dir provides KADRIX_UNIX_MADE_DIR";
    settings.m_strPath = alike;
    const RunOutcome run = JournaledRun();
    // Each of the two files is either renamed or refused. How many fall on each side is left open,
    // so only the sum is fixed.
    EXPECT_EQ(run.totals.renamedFiles + run.totals.failedFiles, 2);
    EXPECT_GE(run.totals.renamedFiles, 1);
    JournalContents journal;
    ASSERT_EQ(ReadJournal(store, lastJournal, fileSystem.Rules(), earlierJournals, journal), JournalReadResult::Read);
    const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(alike);
    ASSERT_NE(directory, nullptr);
    // Contents are gathered in a set: two records that led to one file would add a single entry,
    // and the count would fall short of the renamed files.
    std::set<std::string> contents;
    for (const JournalRecord& record : journal.records) {
        SCOPED_TRACE(record.newName);
        FileIdentity now;
        // A record of a rename that was refused names no file.
        if (!directory->Identify(record.newName.c_str(), now)) continue;
        EXPECT_EQ(now, record.identity) << "the journal names the file renamed";
        contents.insert(ReadFile(alike + "\\" + record.newName));
    }
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(run.totals.renamedFiles)) << "no file renamed twice";
    const UndoOutcome undo = Undo();
    EXPECT_EQ(undo.counts.failed, 0);
    // Records of refused renames are part of this sum too: the undo must settle each record as
    // undone or left, with none failed.
    EXPECT_EQ(undo.counts.undone + undo.counts.left, static_cast<int>(journal.records.size()));
}

// Old names that are a case pair beyond the BMP are two names to the file
// system: the simulated undo predicts both renames back, as the undo makes them.
TEST_F(Win32UndoTest, TheSimulatedUndoKeepsAstralCasePairsApart) {
    const std::string upper = "\xF0\x90\x90\x80.jpg";  // U+10400
    const std::string lower = "\xF0\x90\x90\xA8.jpg";  // U+10428
    WriteFile(dir / ("Fotos\\" + upper), "upper");
    WriteFile(dir / ("Fotos\\" + lower), "lower");
    const auto before = Contents();
    ASSERT_EQ(JournaledRun().totals.renamedFiles, 2);

    // The simulation must leave files and journal as they are, because the real undo that follows
    // has to find both renames still to take back.
    UndoRequest simulated;
    simulated.simulate = true;
    const UndoOutcome prediction = UndoJournaled(simulated, store, fileSystem, earlierJournals, host, clock);
    EXPECT_EQ(prediction.counts.undone, 2);
    EXPECT_EQ(prediction.counts.left, 0);
    const UndoOutcome undo = Undo();
    EXPECT_EQ(undo.counts.undone, 2);
    EXPECT_EQ(Contents(), before);
}

}  // namespace
