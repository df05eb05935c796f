/*
 * Takes real files through a journaled run and its undo and compares the tree before and after.
 * JournaledRun writes a journal into the fixture's store and leaves its path in lastJournal; Undo
 * names no journal and so relies on what that store holds. Between the two, tests move or replace
 * files by hand, read the journal back, or make its writing fail. State is the common measure: it
 * notes contents and inodes, so a file that was copied instead of renamed, or swapped for another,
 * shows as a difference.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "JournalReader.h"
#include "JournaledRun.h"
#include "PosixClock.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TempTree.h"
#include "Undo.h"

namespace {

// Runs and undos as kadrix-cli makes them, on real files.
class PosixUndoTest : public testing::Test {
protected:
    PosixUndoTest() : store(tree.Path("state")) {
        tree.Directory("Fotos");
        settings.m_strPath = tree.Path("Fotos");
        settings.m_strName = "X";
        settings.m_nStart = 1;
    }

    // Each file holds its own first name, so that names and contents can be checked together.
    void Files(const std::vector<std::string>& names) {
        for (const std::string& name : names) tree.File(name, name);
    }

    RunOutcome JournaledRun() { return RunJournaled(settings, host, fs, clock, store, lastJournal); }
    // The empty list names no journal, so the undo chooses one from the store; a test below
    // expects it to be lastJournal.
    UndoOutcome Undo() { return UndoJournaled({}, store, fs, asToday, host, clock); }

    // Every entry below Fotos: its path, and for a file its content and inode.
    std::map<std::string, std::string> State(const std::string& relative = "Fotos") {
        std::map<std::string, std::string> state;
        for (const std::string& name : tree.Names(relative)) {
            const std::string path = relative + "/" + name;
            struct stat st;
            // lstat looks at the entry itself, so a link is not followed and State does not
            // descend through it.
            lstat(tree.Path(path).c_str(), &st);
            if (S_ISDIR(st.st_mode)) {
                state[path] = "directory";
                const auto below = State(path);
                // Keys are whole relative paths such as Fotos/Rom/a.gif, so entries from different
                // directories cannot collide.
                state.insert(below.begin(), below.end());
            } else {
                state[path] = tree.Read(path) + " @" + std::to_string(st.st_ino);
            }
        }
        return state;
    }

    // Must stay declared before store: members are built in this order, and the store's directory
    // is taken from tree.
    TempTree tree;
    PosixJournalStore store;
    PosixFileSystem fs;
    const EarlierJournalsAsToday asToday;
    PosixClock clock;
    ScriptedHost host;
    RunSettings settings;
    std::string lastJournal;
};

TEST_F(PosixUndoTest, ARunAndItsUndoGiveBackEveryNameAndContentInADirectoryAndATree) {
    tree.Directory("Fotos/Rom");
    tree.Directory("Fotos/Rom/Tag 2");
    // X00001.jpg already bears a name of the kind the run gives out, so old and new names overlap.
    // Of the six files notes.txt is not renamed, which leaves two in Fotos itself and five with
    // the subdirectories.
    Files({"Fotos/IMG_4711.JPG", "Fotos/X00001.jpg", "Fotos/notes.txt", "Fotos/Rom/a.gif", "Fotos/Rom/Tag 2/b.bmp",
           "Fotos/Rom/Tag 2/c.jpg"});
    // The second pass works on the same tree, which is possible only because the first undo
    // restored it.
    for (const bool recurse : {false, true}) {
        settings.m_bRecurse = recurse;
        settings.m_bNameLikeDirectory = recurse;
        const auto before = State();
        const RunOutcome run = JournaledRun();
        ASSERT_EQ(run.totals.renamedFiles, recurse ? 5 : 2);
        // Without this check a run that changed nothing would let the comparison after the undo
        // pass for no reason.
        ASSERT_NE(State(), before);

        const UndoOutcome undo = Undo();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(undo.counts.undone, run.totals.renamedFiles);
        EXPECT_EQ(undo.counts.left + undo.counts.failed, 0);
        EXPECT_EQ(undo.journal, lastJournal);
        EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
        // A journal once undone must not be offered again, or a second undo would run over files
        // already back in place.
        EXPECT_EQ(Undo().end, UndoEnd::NothingToUndo);
    }
}

TEST_F(PosixUndoTest, TheJournalHoldsTheDeviceAndInodeOfEachFile) {
    Files({"Fotos/a.jpg"});
    struct stat st;
    // Taken before the run, under the old name: a rename keeps device and inode, so the record has
    // to show these values.
    ASSERT_EQ(stat(tree.Path("Fotos/a.jpg").c_str(), &st), 0);
    JournaledRun();
    JournalContents journal;
    ASSERT_EQ(ReadJournal(store, lastJournal, fs.Rules(), asToday, journal), JournalReadResult::Read);
    ASSERT_EQ(journal.records.size(), 1u);
    const FileIdentity& recorded = journal.records[0].identity;
    EXPECT_EQ(recorded.first, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(recorded.second, static_cast<std::uint64_t>(st.st_ino));
    // And what a file made later under the same inode cannot share: a
    // birth before the journal's bound, or where the file system keeps
    // none, the inode's generation (in its file handle).
    struct statx sx;
    ASSERT_EQ(statx(AT_FDCWD, tree.Path("Fotos/X00001.jpg").c_str(), 0, STATX_BTIME, &sx), 0);
    // The kernel sets this bit only if the file system supplied a birth time; otherwise stx_btime
    // means nothing.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        EXPECT_EQ(recorded.third, 0u);
        EXPECT_EQ(recorded.fourth, 0u);
        // The birth is compared in nanoseconds, so 2 s and 5 ns become 2000000005. The cast comes
        // before the multiplication to keep it in 64 unsigned bits.
        EXPECT_LT(static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec,
                  journal.bornBefore);
    } else {
        // The third value must not be zero and the fourth must be 1, which sets this kind of
        // record apart from the 0 and 0 of the other branch.
        EXPECT_NE(recorded.third, 0u);
        EXPECT_EQ(recorded.fourth, 1u);
    }
    EXPECT_EQ(DirectoryPath(journal, journal.records[0].directory, '/'), tree.Path("Fotos"));
    EXPECT_EQ(journal.records[0].oldName, "a.jpg");
    EXPECT_EQ(journal.records[0].newName, "X00001.jpg");
}

TEST_F(PosixUndoTest, AnIntruderAFileRenamedByHandAndAReplacedOneAreLeftAlone) {
    Files({"Fotos/a.jpg", "Fotos/b.jpg", "Fotos/c.jpg", "Fotos/d.jpg"});
    JournaledRun();
    // The run turned a.jpg into X00001.jpg; now its old name is taken again, and a rename back
    // would overwrite this file.
    tree.File("Fotos/a.jpg", "intruder");
    ASSERT_EQ(std::rename(tree.Path("Fotos/X00002.jpg").c_str(), tree.Path("Fotos/mine.jpg").c_str()), 0);
    // The replacement is made before the old file goes, so it cannot take its inode.
    ASSERT_EQ(std::rename(tree.Path("Fotos/X00003.jpg").c_str(), tree.Path("Fotos/away.jpg").c_str()), 0);
    tree.File("Fotos/X00003.jpg", "replacement");
    const auto before = State();

    const UndoOutcome undo = Undo();
    auto expected = before;
    expected.erase("Fotos/X00004.jpg");
    // The value holds content and inode, so d.jpg must be the very file that was X00004.jpg.
    expected["Fotos/d.jpg"] = before.at("Fotos/X00004.jpg");
    EXPECT_EQ(State(), expected);
    EXPECT_EQ(undo.counts.undone, 1);
    EXPECT_EQ(undo.counts.left, 3);
    const auto texts = host.Texts();
    // The undo goes from the last rename back to the first, hence 0004 down to 0001. The slice
    // skips the four texts that come before these lines.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 4, texts.begin() + 8),
              (std::vector<std::string>{"\t0004 - UNDONE:  X00004.jpg -> d.jpg",
                                        "\t0003 - LEFT:  X00003.jpg -> c.jpg (another file now)",
                                        "\t0002 - LEFT:  X00002.jpg -> b.jpg (gone)",
                                        "\t0001 - LEFT:  X00001.jpg -> a.jpg (old name taken)"}));
}

// A journal of version 3 names a file by device, inode and birth (or last
// write and size), compared whole: a record of device and inode alone, which
// version 4 bounds by BORN-BEFORE, takes no file there, whatever bound the
// journal may hold.
TEST_F(PosixUndoTest, AVersion3JournalIsUndoneByTheIdentitiesItRecorded) {
    Files({"Fotos/X00001.jpg", "Fotos/X00002.jpg"});
    // Gives two identities for one file: first the whole one that version 3 compares, second the
    // same device and inode with zeros for the rest.
    const auto identity = [&](const std::string& name) {
        struct statx sx;
        EXPECT_EQ(statx(AT_FDCWD, tree.Path("Fotos/" + name).c_str(), AT_SYMLINK_NOFOLLOW,
                        STATX_INO | STATX_BTIME | STATX_MTIME | STATX_SIZE, &sx), 0);
        const auto ns = [](const statx_timestamp& t) {
            return std::to_string(static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + t.tv_nsec);
        };
        // statx reports the device in two halves, and makedev joins them into the single number
        // that stat gives as st_dev.
        const std::string device = std::to_string(makedev(sx.stx_dev_major, sx.stx_dev_minor));
        // For device 2049, inode 12 and a birth at 5 s the whole identity reads
        // 2049:12:5000000000:0. Without a birth, the last write and the size take the two last
        // places.
        const std::string whole = (sx.stx_mask & STATX_BTIME) != 0 ? ns(sx.stx_btime) + ":0"
                                                                    : ns(sx.stx_mtime) + ":" + std::to_string(sx.stx_size);
        return std::make_pair(device + ":" + std::to_string(sx.stx_ino) + ":" + whole,
                              device + ":" + std::to_string(sx.stx_ino) + ":0:0");
    };
    // The top as the undo compares it.
    const FileIdentity top = fs.OpenDirectory(tree.Path("Fotos"))->Identity();
    const std::string journal = tree.Path("old.journal");
    // The bound is the largest 64-bit number, so any birth lies before it. If the bound counted in
    // version 3, the second record would take its file too; only the first, with its whole
    // identity, may.
    tree.File("old.journal", "KADRIX-JOURNAL\t3\nSTART\t2026-12-18 09:05:07\nPATH\t" + tree.Path("Fotos") +
                                 "\nTOP\t" + std::to_string(top.first) + ":" + std::to_string(top.second) + ":" +
                                 std::to_string(top.third) + ":" + std::to_string(top.fourth) +
                                 "\nBORN-BEFORE\t18446744073709551615\nRENAME\t" +
                                 identity("X00001.jpg").first + "\ta.jpg\tX00001.jpg\nRENAME\t" +
                                 identity("X00002.jpg").second + "\tb.jpg\tX00002.jpg\n");

    // The journal lies outside the store's directory and is therefore named by its path.
    const UndoOutcome undo = UndoJournaled({journal}, store, fs, asToday, host, clock);

    EXPECT_EQ(tree.Names("Fotos"), (std::vector<std::string>{"X00002.jpg", "a.jpg"}));
    EXPECT_EQ(undo.counts.undone, 1);
    EXPECT_EQ(undo.counts.left, 1);
    const auto texts = host.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "\t0002 - LEFT:  X00002.jpg -> b.jpg (another file now)"),
              texts.end());
}

// A rename is made only once its record is written: a journal that fails
// stops the run before the renames its failed write would have named.
TEST_F(PosixUndoTest, AJournalThatCannotBeWrittenInFullStopsTheRunBeforeARenameWithoutRecord) {
    std::vector<std::string> files;
    // Numbers from 100 to 129 have the same width, so the order by name is the order of this list,
    // on which the comparison with the records below depends.
    for (int i = 0; i < 30; ++i) files.push_back("Fotos/f" + std::to_string(100 + i) + ".jpg");
    Files(files);
    const auto before = State();

    // Files may grow only so far: the journal stops after a few records.
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. With the hard limit left as it was, the process may raise
    // the soft one again without special rights.
    const rlimit small{1000, limit.rlim_max};
    // By default SIGXFSZ would end the test process; ignored, it lets the write that passes the
    // limit fail with an error the journal can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const RunOutcome run = JournaledRun();
    // Both are put back before any result is checked, since a failed ASSERT returns at once and
    // would leave the limit on later tests. The limit goes first, so that no signal can strike
    // between the two.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(run.journalIncomplete);
    EXPECT_FALSE(run.stopped);  // not at the user's word
    EXPECT_EQ(run.totals.renamedFiles, 0);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, "Das Journal \"" + lastJournal +
                                          "\" konnte nicht weiter geschrieben werden. Der Lauf wurde angehalten; was "
                                          "er umbenannt hat, lässt sich rückgängig machen.");
    EXPECT_EQ(State(), before);

    JournalContents journal;
    // A journal that broke off in mid-writing must still be readable up to its last whole record.
    ASSERT_EQ(ReadJournal(store, lastJournal, fs.Rules(), asToday, journal), JournalReadResult::Read);
    const std::size_t recorded = journal.records.size();
    // Some records reached the file although nothing was renamed: the write that failed came
    // before the first rename, and the file kept what fitted into 1000 bytes.
    ASSERT_GT(recorded, 0u);
    ASSERT_LT(recorded, 30u);
    for (std::size_t i = 0; i < recorded; ++i) {
        // The records must be the beginning of the list, in order and without gaps.
        EXPECT_EQ(DirectoryPath(journal, journal.records[i].directory, '/') + '/' + journal.records[i].oldName,
                  tree.Path(files[i]));
    }
    const UndoOutcome undo = Undo();
    EXPECT_EQ(undo.counts.undone, 0);
    // Each recorded file still has its old name, so nothing stands under the new one; the undo
    // counts it as left, not as failed.
    EXPECT_EQ(undo.counts.left, static_cast<int>(recorded));
    EXPECT_EQ(State(), before);
}

}  // namespace
