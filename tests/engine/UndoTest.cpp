#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "FlatJournalStore.h"
#include "ForwardingFileSystem.h"
#include "Journal.h"
#include "JournalKeeping.h"
#include "JournalReader.h"
#include "JournaledRun.h"
#include "Undo.h"

namespace {

// Runs journaled into a store, and their undo.
class UndoTest : public EngineTest {
protected:
    UndoTest() : store(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    RunOutcome JournaledRun() { return RunJournaled(settings, host, fs, clock, store, lastJournal); }
    UndoOutcome Undo(UndoRequest request = {}) { return UndoJournaled(request, store, fs, asToday, host, clock); }

    // Every file of the tree with its id: what must come back.
    std::map<std::string, std::uint64_t> Tree(const std::string& top = "C:\\F") {
        std::map<std::string, std::uint64_t> tree;
        Collect(top, tree);
        return tree;
    }

    bool Undone(const std::string& journal) {
        JournalContents contents;
        return ReadJournal(store, journal, fs.Rules(), asToday, contents) == JournalReadResult::Read && contents.undone;
    }

    FlatJournalStore store;
    const EarlierJournalsAsToday asToday;
    std::string lastJournal;

private:
    void Collect(const std::string& directory, std::map<std::string, std::uint64_t>& tree) {
        for (const std::string& name : fs.Names(directory)) {
            const std::string path = directory + "\\" + name;
            FileIdentity identity;
            fs.Identify(path, identity);
            tree[path] = identity.first;
            Collect(path, tree);
        }
    }
};

TEST_F(UndoTest, GivesBackEveryNameLastRenameFirstAndMarksTheJournal) {
    AddFiles("C:\\F", {"b.jpg", "a.jpg"});
    fs.SetOrder("C:\\F", {"b.jpg", "a.jpg"});
    const auto before = Tree();
    JournaledRun();
    ASSERT_TRUE(fs.Exists("C:\\F\\X00002.jpg"));

    const UndoOutcome outcome = Undo();
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(host.events,
              (Names{"status:Undoing...", "clear", "select:JOURNAL: " + lastJournal, "select:", "select:PATH: C:\\F",
                     "select:", "select:\t0002 - UNDONE:  X00002.jpg -> a.jpg",
                     "select:\t0001 - UNDONE:  X00001.jpg -> b.jpg", "select:", "select:UNDONE FILES: 2",
                     "select:LEFT FILES: 0", "status:SCAN COMPLETED!"}));
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.undone, 2);
    EXPECT_EQ(outcome.journal, lastJournal);
    EXPECT_TRUE(Undone(lastJournal));
    EXPECT_EQ(host.progressCalls, 2);

    // Undone once, there is nothing left to undo.
    const int renames = fs.renameCalls;
    const UndoOutcome again = Undo();
    EXPECT_EQ(again.end, UndoEnd::NothingToUndo);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Es gibt keinen Lauf, der sich rückgängig machen lässt.");
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(host.Texts(), Names{host.boxes[0].text});
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(fs.renameCalls, renames);

    const UndoOutcome named = Undo({lastJournal});
    EXPECT_EQ(named.end, UndoEnd::NothingToUndo);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "Der Lauf vom 18.12.2026, 09:05:07 ist schon rückgängig gemacht. Es gibt nichts rückgängig zu machen.");
}

TEST_F(UndoTest, GivesBackATreeWithItsOwnNamesAndRenamesThatFreedEachOthersNames) {
    AddFiles("C:\\F", {"X00002.jpg", "X00003.jpg", "notes.txt"});
    AddFiles("C:\\F\\Rom", {"IMG_4711.JPG", "IMG_4712.JPG"});
    AddFiles("C:\\F\\Rom\\Tag 2", {"scan.gif"});
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    const auto before = Tree();
    JournaledRun();
    // X00002.jpg took the name X00003.jpg gave up.
    ASSERT_TRUE(fs.Exists("C:\\F\\X00001.jpg") && fs.Exists("C:\\F\\X00002.jpg") && !fs.Exists("C:\\F\\X00003.jpg"));
    ASSERT_TRUE(fs.Exists("C:\\F\\Rom\\Tag 2\\Tag 200001.gif"));

    // A simulation shows the same as the undo and changes nothing.
    const auto renamed = Tree();
    UndoOutcome outcome = Undo({"", true});
    EXPECT_EQ(Tree(), renamed);
    EXPECT_FALSE(Undone(lastJournal));
    const Names simulated = host.Texts();
    EXPECT_EQ(simulated.front(), "This is only a DEMONSTRATION...");
    EXPECT_EQ(outcome.counts.undone, 5);

    outcome = Undo();
    EXPECT_EQ(Tree(), before);
    const Names texts = host.Texts();
    EXPECT_EQ(Names(simulated.begin() + 1, simulated.end()), texts);
    EXPECT_EQ(outcome.counts.undone, 5);
    EXPECT_EQ(outcome.counts.left, 0);
    const Names expected = {"",
                            "PATH: C:\\F\\Rom\\Tag 2",
                            "",
                            "\t0005 - UNDONE:  Tag 200001.gif -> scan.gif",
                            "",
                            "PATH: C:\\F\\Rom",
                            "",
                            "\t0004 - UNDONE:  Rom00002.JPG -> IMG_4712.JPG",
                            "\t0003 - UNDONE:  Rom00001.JPG -> IMG_4711.JPG",
                            "",
                            "PATH: C:\\F",
                            "",
                            "\t0002 - UNDONE:  X00002.jpg -> X00003.jpg",
                            "\t0001 - UNDONE:  X00001.jpg -> X00002.jpg",
                            "",
                            "UNDONE FILES: 5",
                            "LEFT FILES: 0"};
    EXPECT_EQ(Names(texts.begin() + 1, texts.end()), expected);
}

TEST_F(UndoTest, LeavesAloneWhatChangedSinceTheRunAndSaysWhy) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    fs.FailRenamesTo("C:\\F\\X00004.jpg");
    JournaledRun();
    // a: an intruder takes its old name; b: renamed again by hand; c: replaced
    // by another file; d: its rename failed in the run; e: back by hand.
    fs.AddFile("C:\\F\\a.jpg");
    FileIdentity intruder;
    fs.Identify("C:\\F\\a.jpg", intruder);
    fs.Rename("C:\\F\\X00002.jpg", "C:\\F\\mine.jpg");
    fs.Rename("C:\\F\\X00003.jpg", "C:\\F\\old-c.jpg");
    fs.AddFile("C:\\F\\X00003.jpg");
    fs.Rename("C:\\F\\X00005.jpg", "C:\\F\\e.jpg");
    const auto before = Tree();

    const UndoOutcome outcome = Undo();
    EXPECT_EQ(Tree(), before);
    const Names texts = host.Texts();
    const Names lines(texts.begin() + 4, texts.end());
    EXPECT_EQ(lines, (Names{"\t0005 - LEFT:  X00005.jpg -> e.jpg (has its old name)",
                            "\t0004 - LEFT:  X00004.jpg -> d.jpg (has its old name)",
                            "\t0003 - LEFT:  X00003.jpg -> c.jpg (another file now)",
                            "\t0002 - LEFT:  X00002.jpg -> b.jpg (gone)",
                            "\t0001 - LEFT:  X00001.jpg -> a.jpg (old name taken)", "", "UNDONE FILES: 0",
                            "LEFT FILES: 5"}));
    FileIdentity atOldName;
    fs.Identify("C:\\F\\a.jpg", atOldName);
    EXPECT_EQ(atOldName, intruder);
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.left, 5);
    EXPECT_TRUE(Undone(lastJournal));
}

// Renames to one name fail while the test says so, as for a file in use.
class FlakyFileSystem : public MemoryFileSystem {
public:
    std::string failing;
    RenameResult Rename(const std::string& from, const std::string& to) override {
        return to == failing ? RenameResult::Failed : MemoryFileSystem::Rename(from, to);
    }
};

TEST_F(UndoTest, ARenameBackThatFailsIsAnErrorAndLeavesTheJournalToTryAgain) {
    FlakyFileSystem flaky;
    for (const char* file : {"C:\\F\\a.jpg", "C:\\F\\b.jpg"}) flaky.AddFile(file);
    Journal journal(store);
    ScriptedRunScan(settings, host, flaky, clock, &journal);
    flaky.failing = "C:\\F\\a.jpg";
    UndoOutcome outcome = UndoRun({}, store, flaky, asToday, host, clock);
    const Names texts = host.Texts();
    EXPECT_EQ(Names(texts.begin() + 4, texts.begin() + 6),
              (Names{"\t0002 - UNDONE:  X00002.jpg -> b.jpg", "\t0001 - ERROR:  X00001.jpg -> a.jpg"}));
    EXPECT_EQ(host.Texts().back(), "LEFT FILES: 1");
    // Its reason, as a run's ERROR line has it.
    EXPECT_EQ(host.errorReasons, Names{"X00001.jpg: Permission denied"});
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.failed, 1);
    EXPECT_FALSE(Undone(journal.Path()));

    // Once the file is free, the next undo finishes the work.
    flaky.failing.clear();
    host = ScriptedHost();
    outcome = UndoRun({}, store, flaky, asToday, host, clock);
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(outcome.counts.left, 1);  // b.jpg has its old name already
    EXPECT_EQ(flaky.Names("C:\\F"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(Undone(journal.Path()));
}

TEST_F(UndoTest, AsksNamingTheRunAndNoChangesNothing) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    JournaledRun();
    const auto renamed = Tree();
    // The run's protocol stands in the host the undo is asked from.
    const std::vector<std::string> runLines = host.Texts();
    ASSERT_FALSE(runLines.empty());
    const std::size_t runEvents = host.events.size();
    UndoOutcome outcome = UndoRun({"", false, true}, store, fs, asToday, host, clock);
    ASSERT_EQ(host.boxes.size(), 1u);
    // A No leaves the protocol as it was: nothing cleared, nothing added.
    EXPECT_EQ(host.Texts(), runLines);
    EXPECT_EQ(std::count(host.events.begin() + runEvents, host.events.end(), "clear"), 0);
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(host.boxes[0].title, "Kadro für Windows");
    EXPECT_EQ(host.boxes[0].text,
              "Den Lauf vom 18.12.2026, 09:05:07 rückgängig machen?\n\nPfad: C:\\F\nUmbenennungen: 2");
    EXPECT_EQ(outcome.end, UndoEnd::Declined);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(Tree(), renamed);
    EXPECT_FALSE(Undone(lastJournal));

    // A simulation does not ask; a Yes undoes.
    Undo({"", true, true});
    EXPECT_TRUE(host.boxes.empty());
    host = ScriptedHost();
    host.answers = {BoxAnswer::Yes};
    outcome = UndoRun({"", false, true}, store, fs, asToday, host, clock);
    EXPECT_EQ(outcome.counts.undone, 2);
    // The protocol is cleared once the question is answered Yes.
    const auto box = std::find(host.events.begin(), host.events.end(), "box:" + host.boxes[0].text);
    EXPECT_EQ(std::find(host.events.begin(), host.events.end(), "clear"), box + 1);
}

TEST_F(UndoTest, AKilledRunIsUndoneAsFarAsItsJournalGoes) {
    // The journal as a run killed halfway leaves it: no END, the last record
    // cut short, a record whose rename never came.
    AddFiles("C:\\F", {"X00001.jpg", "b.jpg"});
    const std::string path = store.PathOf("2026-12-18_09-05-07.journal");
    store.AddFile("2026-12-18_09-05-07.journal");
    FileIdentity first;
    FileIdentity second;
    fs.Identify("C:\\F\\X00001.jpg", first);
    fs.Identify("C:\\F\\b.jpg", second);
    std::ofstream(path) << "KADRIX-JOURNAL\t1\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\n"
                        << "RENAME\t" << first.first << ":0:0\tC:\\F\\a.jpg\tC:\\F\\X00001.jpg\n"
                        << "RENAME\t" << second.first << ":0:0\tC:\\F\\b.jpg\tC:\\F\\X00002.jpg\n"
                        << "RENAME\t99:0:0\tC:\\F\\c.jpg\tC:\\F\\X0";
    host.answers = {BoxAnswer::Yes};
    const UndoOutcome outcome = UndoRun({"", false, true}, store, fs, asToday, host, clock);
    EXPECT_EQ(host.boxes[0].text, "Den Lauf vom 18.12.2026, 09:05:07 rückgängig machen? Er wurde nicht beendet.\n\n"
                                  "Pfad: C:\\F\nUmbenennungen: bis zu 2");
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(outcome.counts.left, 1);
    // Its records stand under their directory, as a journal of full paths names it.
    const Names texts = host.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PATH: C:\\F"), texts.end());

    // The mark stands on a line of its own; the cut record never reads as whole.
    JournalContents contents;
    ASSERT_EQ(ReadJournal(store, path, fs.Rules(), asToday, contents), JournalReadResult::Read);
    EXPECT_TRUE(contents.undone);
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.records[2].fault, RecordFault::Name);
}

TEST_F(UndoTest, TheLatestRunNotUndoneIsFoundPastOthersAndANamedJournalMustBeOne) {
    AddFiles("C:\\F", {"a.jpg"});
    clock.time = {2026, 12, 18, 9, 0, 0};
    JournaledRun();
    const std::string older = lastJournal;
    clock.time = {2026, 12, 18, 10, 0, 0};
    JournaledRun();  // a.jpg moves on to X00002.jpg
    Undo();
    clock.time = {2026, 12, 18, 11, 0, 0};
    settings.m_strPath = "C:\\Leer";
    fs.AddDirectory("C:\\Leer");
    JournaledRun();  // renames nothing, and so leaves no journal among the kept
    EXPECT_FALSE(std::ifstream(lastJournal).good());
    EXPECT_EQ(JournalsLatestFirst(store).size(), 2u);
    // The same run into a journal named for it.
    const std::string empty = store.PathOf("empty-run.journal");
    store.AddFile("empty-run.journal");
    Journal named(store, empty);
    ScriptedRunScan(settings, host, fs, clock, &named);
    store.AddFile("2026-12-18_12-00-00.journal");  // no journal at all

    UndoOutcome outcome = Undo();
    EXPECT_EQ(outcome.journal, older);
    EXPECT_TRUE(fs.Exists("C:\\F\\a.jpg"));

    const std::string missing = store.PathOf("missing.journal");
    const std::string notAJournal = store.PathOf("2026-12-18_12-00-00.journal");
    const struct {
        std::string journal;
        std::string box;
        UndoEnd end;
    } cases[] = {
        {missing, "Das Journal \"" + missing + "\" konnte nicht gelesen werden.", UndoEnd::Unreadable},
        {notAJournal, "Die Datei \"" + notAJournal + "\" ist kein Journal von Kadrix.", UndoEnd::Unreadable},
        {empty, "Der Lauf vom 18.12.2026, 11:00:00 hat keine Datei umbenannt. Es gibt nichts rückgängig zu machen.",
         UndoEnd::NothingToUndo},
    };
    for (const auto& c : cases) {
        outcome = Undo({c.journal});
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, c.box);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    }
}

TEST_F(UndoTest, AStopLeavesTheJournalOpenForAnotherUndo) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "c.jpg"});
    JournaledRun();
    host = ScriptedHost();
    host.stopWhen = [&] { return host.progressCalls == 1; };
    const UndoOutcome outcome = UndoRun({}, store, fs, asToday, host, clock);
    EXPECT_EQ(outcome.end, UndoEnd::Stopped);
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_FALSE(Undone(lastJournal));

    const UndoOutcome rest = Undo();
    EXPECT_EQ(rest.counts.undone, 2);
    EXPECT_EQ(rest.counts.left, 1);
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"a.jpg", "b.jpg", "c.jpg"}));
}

// A run still going holds its journal, and so does an undo: the undo of the
// latest run stops there, never undoing the run before it, and a second undo
// of one journal is refused while the first goes on.
TEST_F(UndoTest, AnUndoNeverPassesARunThatStillGoesAndTwoUndosOfOneJournalTakeTurns) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    clock.time = {2026, 12, 18, 9, 0, 0};
    JournaledRun();
    const std::string older = lastJournal;
    clock.time = {2026, 12, 18, 10, 0, 0};
    JournaledRun();
    store.running.insert(lastJournal);
    const auto renamed = Tree();

    const std::string inUse = "Das Journal \"" + lastJournal + "\" gehört zu einem Lauf, der noch läuft, oder wird "
                              "gerade rückgängig gemacht. Es wurde nichts rückgängig gemacht.";
    UndoOutcome outcome = Undo();
    EXPECT_EQ(outcome.end, UndoEnd::InUse);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, inUse);
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(Tree(), renamed);
    EXPECT_FALSE(Undone(older));

    // The run has ended: while one undo asks, another of the same journal is refused.
    store.running.clear();
    host = ScriptedHost();
    host.answers = {BoxAnswer::Yes};
    ScriptedHost second;
    UndoOutcome refused;
    host.whileBoxOpen = [&] {
        EXPECT_EQ(store.Undoing(), std::set<std::string>{lastJournal});
        refused = UndoRun({}, store, fs, asToday, second, clock);
    };
    outcome = UndoRun({"", false, true}, store, fs, asToday, host, clock);
    EXPECT_EQ(refused.end, UndoEnd::InUse);
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].text, inUse);
    EXPECT_EQ(refused.counts.undone + refused.counts.left + refused.counts.failed, 0);
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.undone, 2);
    EXPECT_TRUE(Undone(lastJournal));
    EXPECT_TRUE(store.Undoing().empty());
}

}  // namespace

namespace {

// The memory file system with a way up from each directory and a count of
// its directories: how many are open, the most at once and how many opens.
// With a limit, an open past it fails as for want of a handle.
class CountedFileSystem : public ForwardingFileSystem {
public:
    explicit CountedFileSystem(MemoryFileSystem& real) : ForwardingFileSystem(real), m_real(real) {}

    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override {
        return Wrap(m_real.OpenDirectory(path), path);
    }
    std::unique_ptr<IDirectory> Wrap(std::unique_ptr<IDirectory> real, const std::string& path);
    std::unique_ptr<IDirectory> OpenAt(const std::string& path) { return Wrap(m_real.OpenDirectory(path), path); }

    bool withParent = true;
    int limit = 1 << 30;
    int open = 0;
    int mostOpen = 0;
    long long opens = 0;

private:
    MemoryFileSystem& m_real;
};

class CountedDirectory : public ForwardingDirectory {
public:
    CountedDirectory(CountedFileSystem& fileSystem, std::unique_ptr<IDirectory> real, std::string path)
        : ForwardingDirectory(std::move(real)), m_fileSystem(fileSystem), m_path(std::move(path)) {
        m_fileSystem.mostOpen = std::max(m_fileSystem.mostOpen, ++m_fileSystem.open);
        ++m_fileSystem.opens;
    }
    ~CountedDirectory() override { --m_fileSystem.open; }

    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        m_outOfHandles = m_fileSystem.open >= m_fileSystem.limit;
        return m_outOfHandles ? nullptr : m_fileSystem.Wrap(Real().OpenSubdirectory(name), m_path + "\\" + name);
    }
    std::unique_ptr<IDirectory> OpenParent() override {
        m_outOfHandles = m_fileSystem.open >= m_fileSystem.limit;
        if (m_outOfHandles || !m_fileSystem.withParent) return nullptr;
        return m_fileSystem.OpenAt(m_path.substr(0, m_path.rfind('\\')));
    }
    bool OutOfHandles() override { return m_outOfHandles; }

private:
    CountedFileSystem& m_fileSystem;
    std::string m_path;
    bool m_outOfHandles = false;
};

std::unique_ptr<IDirectory> CountedFileSystem::Wrap(std::unique_ptr<IDirectory> real, const std::string& path) {
    if (real == nullptr) return nullptr;
    return std::make_unique<CountedDirectory>(*this, std::move(real), path);
}

// Journals written by hand, as one crafted to reach beyond the run would be.
class CraftedJournalTest : public UndoTest {
protected:
    CraftedJournalTest() {
        AddFiles("C:\\F", {"X00001.jpg", "X00002.jpg", "X00003.jpg", "a.jpg"});
        AddFiles("C:\\F\\sub", {"X00001.jpg"});
        AddFiles("C:\\OUT", {"s.jpg", "X00004.jpg"});
    }

    std::string Id(const std::string& path) {
        FileIdentity identity;
        EXPECT_TRUE(fs.Identify(path, identity)) << path;
        return std::to_string(identity.first) + ":0:0:0";
    }

    // A journal of version 2 with these lines after its head; the latest run.
    void Write(const std::string& top, const std::string& topIdentity, const std::vector<std::string>& lines) {
        const std::string name = "2026-12-18_09-05-07.journal";
        store.AddFile(name);
        std::ofstream out(store.PathOf(name));
        out << "KADRIX-JOURNAL\t2\nSTART\t2026-12-18 09:05:07\nPATH\t" << top << "\nTOP\t" << topIdentity << "\n";
        for (const std::string& line : lines) out << line << "\n";
        lastJournal = store.PathOf(name);
    }

    // The run's tree and the directory beside it.
    std::map<std::string, std::uint64_t> Everything() {
        auto all = Tree("C:\\F");
        const auto out = Tree("C:\\OUT");
        all.insert(out.begin(), out.end());
        return all;
    }
};

TEST_F(CraftedJournalTest, ARecordOnlyUndoesWhatARunCouldHaveDone) {
    const auto before = Everything();
    Write("C:\\F", Id("C:\\F"),
          {"RENAME\t" + Id("C:\\OUT\\s.jpg") + "\t..\\OUT\\gone.jpg\t..\\OUT\\s.jpg",   // out through ..
           "RENAME\t" + Id("C:\\F\\X00001.jpg") + "\tb.jpg\tsub\\X00001.jpg",          // into another directory
           "RENAME\t" + Id("C:\\F\\X00002.jpg") + "\tnul%00.jpg\tX00002.jpg",           // a NUL in the name
           "RENAME\t" + Id("C:\\F\\a.jpg") + "\tb.jpg\ta.jpg",                         // no number a run gives
           "RENAME\t" + Id("C:\\F\\X00003.jpg") + "\tc.gif\tX00003.jpg",               // another extension
           "DIRECTORY\t1\t0:0:0:0\t..",                                               // a directory above it
           "RENAME\t" + Id("C:\\OUT\\X00004.jpg") + "\td.jpg\tX00004.jpg",
           "DIRECTORY\t1\t" + Id("C:\\F\\sub") + "\tsub",                              // as a run writes it
           "RENAME\t" + Id("C:\\F\\sub\\X00001.jpg") + "\te.jpg\tX00001.jpg"});
    const UndoOutcome outcome = Undo();

    EXPECT_EQ(ResultLines(), (Names{"\t0007 - UNDONE:  X00001.jpg -> e.jpg",
                                    "\t0006 - ERROR:  X00004.jpg -> d.jpg",
                                    "\t0005 - REFUSED:  X00003.jpg -> c.gif (not a rename a run makes)",
                                    "\t0004 - REFUSED:  a.jpg -> b.jpg (not a rename a run makes)",
                                    std::string("\t0003 - REFUSED:  X00002.jpg -> nul") + '\0' +
                                        ".jpg (not a rename a run makes)",
                                    "\t0002 - REFUSED:  sub\\X00001.jpg -> b.jpg (not a rename a run makes)",
                                    "\t0001 - REFUSED:  ..\\OUT\\s.jpg -> ..\\OUT\\gone.jpg (not a rename a run makes)"}));
    auto after = before;
    after.erase("C:\\F\\sub\\X00001.jpg");
    after["C:\\F\\sub\\e.jpg"] = before.at("C:\\F\\sub\\X00001.jpg");
    EXPECT_EQ(Everything(), after);
    // The directory that could not be reached leaves the journal for another try.
    EXPECT_EQ(outcome.counts.failed, 1);
    EXPECT_FALSE(Undone(lastJournal));
}

TEST_F(CraftedJournalTest, RecordsByFullPathsOutsideTheTopOrAcrossDirectoriesAreRefused) {
    const auto before = Everything();
    const std::string name = "2026-12-18_09-05-07.journal";
    store.AddFile(name);
    std::ofstream(store.PathOf(name)) << "KADRIX-JOURNAL\t1\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\n"
                                      << "RENAME\t" << Id("C:\\OUT\\s.jpg").substr(0, 1) << ":0:0\tC:\\OUT\\gone.jpg"
                                      << "\tC:\\OUT\\s.jpg\n"
                                      << "RENAME\t1:0:0\tC:\\F\\b.jpg\tC:\\F\\sub\\X00001.jpg\n";
    const UndoOutcome outcome = Undo();
    EXPECT_EQ(ResultLines(),
              (Names{"\t0002 - REFUSED:  C:\\F\\sub\\X00001.jpg -> C:\\F\\b.jpg (not in the run's directory)",
                     "\t0001 - REFUSED:  C:\\OUT\\s.jpg -> C:\\OUT\\gone.jpg (not in the run's directory)"}));
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(outcome.counts.left, 2);
}

// A record the undo cannot read says nothing of what was renamed: it is
// refused in its place, and the journal stays open.
TEST_F(CraftedJournalTest, ARecordThatDoesNotParseIsRefusedWithItsReasonAndKeepsTheJournalOpen) {
    Write("C:\\F", Id("C:\\F"),
          {"RENAME\t" + Id("C:\\F\\X00002.jpg") + "\tb.jpg",                      // a field missing
           "RENAME\t" + Id("C:\\F\\X00002.jpg") + "\tb.jpg\tX00002.jpg\textra",   // one too many
           "RENAME\t2:x:0:0\tb.jpg\tX00002.jpg",                                    // no identity
           "RENAME\t" + Id("C:\\F\\X00003.jpg") + "\tc%2.jpg\tX00003.jpg",         // a cut escape
           "RENAME\t" + Id("C:\\F\\X00003.jpg") + "\tc.jpg\tX%GG003.jpg",          // no hex digits
           "RENAME\t" + Id("C:\\F\\X00001.jpg") + "\tz.jpg\tX00001.jpg"});
    const auto before = Everything();
    UndoOutcome outcome = Undo();
    EXPECT_EQ(ResultLines(), (Names{"\t0006 - UNDONE:  X00001.jpg -> z.jpg",
                                    "\t0005 - REFUSED:  X%GG003.jpg -> c.jpg (name does not parse)",
                                    "\t0004 - REFUSED:  X00003.jpg -> c%2.jpg (name does not parse)",
                                    "\t0003 - REFUSED:  X00002.jpg -> b.jpg (identity does not parse)",
                                    "\t0002 - REFUSED:  X00002.jpg -> b.jpg (record does not parse)",
                                    "\t0001 - REFUSED:   -> b.jpg (record does not parse)"}));
    EXPECT_EQ(host.Texts().back(), "LEFT FILES: 5");
    EXPECT_TRUE(host.errorReasons.empty());
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(outcome.counts.left, 5);
    EXPECT_EQ(outcome.counts.unparsed, 5);
    EXPECT_FALSE(Undone(lastJournal));
    auto after = before;
    after.erase("C:\\F\\X00001.jpg");
    after["C:\\F\\z.jpg"] = before.at("C:\\F\\X00001.jpg");
    EXPECT_EQ(Everything(), after);

    // Undone again, it stays open all the same.
    outcome = Undo();
    EXPECT_EQ(outcome.counts.unparsed, 5);
    EXPECT_EQ(outcome.counts.left, 6);
    EXPECT_FALSE(Undone(lastJournal));
}

// A journal of today's version names its top by identity: without one it
// cannot say where it renamed, and nothing of it is followed.
TEST_F(CraftedJournalTest, AJournalOfVersion3WithoutAKnownTopIsRefusedWhole) {
    const auto before = Everything();
    const std::string name = "2026-12-18_09-05-07.journal";
    const std::string path = store.PathOf(name);
    const std::string tops[] = {"", "TOP\t0:0:0:0\n", "TOP\tC:\\F\n", "TOP\t1:2\n"};  // none, unknown, garbled
    for (const std::string& top : tops) {
        SCOPED_TRACE(top);
        store.AddFile(name);
        std::ofstream(path) << "KADRIX-JOURNAL\t3\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\n"
                            << top << "RENAME\t" << Id("C:\\F\\X00001.jpg") << "\tz.jpg\tX00001.jpg\n";
        UndoOutcome outcome = Undo({path});
        EXPECT_EQ(outcome.end, UndoEnd::Unreadable);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "Das Journal \"" + path + "\" konnte nicht gelesen werden.");
        outcome = Undo();
        EXPECT_EQ(outcome.end, UndoEnd::NothingToUndo);
        EXPECT_EQ(Everything(), before);
        store.Remove(name);
    }
}

TEST_F(CraftedJournalTest, ATopDirectoryThatIsGoneOrAnotherOneNowIsNoPlaceToUndo) {
    const auto before = Everything();
    for (const auto& [top, identity] : {std::pair<std::string, std::string>{"C:\\F", Id("C:\\OUT")},
                                        std::pair<std::string, std::string>{"C:\\Gone", "1:0:0:0"}}) {
        SCOPED_TRACE(top);
        Write(top, identity, {"RENAME\t" + Id("C:\\F\\X00001.jpg") + "\ta.jpg\tX00001.jpg"});
        host = ScriptedHost();
        const UndoOutcome outcome = Undo();
        EXPECT_EQ(outcome.end, UndoEnd::TopDirectoryGone);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "Das Verzeichnis \"" + top + "\" des Laufs ist nicht mehr da oder wurde "
                                      "verschoben. Es wurde nichts rückgängig gemacht.");
        EXPECT_EQ(Everything(), before);
        EXPECT_FALSE(Undone(lastJournal));
        store.Remove("2026-12-18_09-05-07.journal");
    }
}

// A chain of directories d, each with a directory e beside the next d, and
// a renamed file in each, as a run writes it: every d first, then the e's
// from the deepest up. The undo goes through them the other way round.
TEST_F(CraftedJournalTest, ADeepTreeIsUndoneWithAFewDirectoriesOpenAndEachLevelOpenedAboutTwice) {
    constexpr int kLevels = 400;
    std::vector<std::string> lines;
    std::string path = "C:\\F";
    std::vector<std::string> chain;
    for (int depth = 1; depth <= kLevels; ++depth) {
        AddFiles(path + "\\e", {"X00001.jpg"});
        path += "\\d";
        AddFiles(path, {"X00001.jpg"});
        chain.push_back(path);
        lines.push_back("DIRECTORY\t" + std::to_string(depth) + "\t" + Id(path) + "\td");
        lines.push_back("RENAME\t" + Id(path + "\\X00001.jpg") + "\ta.jpg\tX00001.jpg");
    }
    for (int depth = kLevels; depth >= 1; --depth) {
        const std::string beside = (depth == 1 ? std::string("C:\\F") : chain[depth - 2]) + "\\e";
        lines.push_back("DIRECTORY\t" + std::to_string(depth) + "\t" + Id(beside) + "\te");
        lines.push_back("RENAME\t" + Id(beside + "\\X00001.jpg") + "\ta.jpg\tX00001.jpg");
    }

    for (const bool withParent : {true, false}) {
        SCOPED_TRACE(withParent ? "a way up" : "no way up");
        Write("C:\\F", Id("C:\\F"), lines);
        CountedFileSystem counted(fs);
        counted.withParent = withParent;
        host = ScriptedHost();
        const UndoOutcome outcome = UndoRun({}, store, counted, asToday, host, clock);
        EXPECT_EQ(outcome.counts.undone, 2 * kLevels);
        EXPECT_EQ(outcome.counts.failed, 0);
        EXPECT_TRUE(fs.Exists(chain.back() + "\\a.jpg"));
        EXPECT_TRUE(fs.Exists("C:\\F\\e\\a.jpg"));
        // The top, the few held and the two of a step: at any depth.
        EXPECT_LE(counted.mostOpen, 7);
        if (withParent) {
            EXPECT_LE(counted.opens, 3 * 2 * kLevels);
        }

        // Back as the run left them, for the next round.
        for (const std::string& directory : chain) fs.Rename(directory + "\\a.jpg", directory + "\\X00001.jpg");
        fs.Rename("C:\\F\\e\\a.jpg", "C:\\F\\e\\X00001.jpg");
        for (const std::string& directory : chain) {
            if (directory != chain.back()) fs.Rename(directory + "\\e\\a.jpg", directory + "\\e\\X00001.jpg");
        }
        store.Remove("2026-12-18_09-05-07.journal");
    }
}

// A directory that cannot be opened for want of a handle may well be the
// run's own: it says so, and another undo gets it back.
TEST_F(CraftedJournalTest, ADirectoryWithoutAHandleLeftHasItsOwnReasonAndIsTriedAgain) {
    Write("C:\\F", Id("C:\\F"),
          {"DIRECTORY\t1\t" + Id("C:\\F\\sub") + "\tsub",
           "RENAME\t" + Id("C:\\F\\sub\\X00001.jpg") + "\te.jpg\tX00001.jpg"});
    CountedFileSystem counted(fs);
    counted.limit = 1;  // the top only
    host = ScriptedHost();
    UndoOutcome outcome = UndoRun({}, store, counted, asToday, host, clock);
    EXPECT_EQ(ResultLines(), Names{"\t0001 - ERROR:  X00001.jpg -> e.jpg"});
    EXPECT_EQ(host.errorReasons, Names{"X00001.jpg: Too many open files"});
    EXPECT_EQ(outcome.counts.failed, 1);
    EXPECT_FALSE(Undone(lastJournal));

    counted.limit = 1 << 30;
    host = ScriptedHost();
    outcome = UndoRun({}, store, counted, asToday, host, clock);
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_TRUE(fs.Exists("C:\\F\\sub\\e.jpg"));
    EXPECT_TRUE(Undone(lastJournal));
}

}  // namespace
