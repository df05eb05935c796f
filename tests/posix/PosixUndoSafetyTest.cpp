#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FewDescriptors.h"
#include "InterferedFileSystem.h"
#include "JournaledRun.h"
#include "PosixClock.h"
#include "PosixJournalStore.h"
#include "ScriptedHost.h"
#include "TempTree.h"

namespace {

// A run over T and its undo, on real files, with OUT beside T: what the undo
// must never touch.
class PosixUndoSafety : public testing::Test {
protected:
    PosixUndoSafety() : store(tree.Path("state")) {
        tree.Directory("T");
        tree.Directory("T/S");
        tree.Directory("OUT");
        settings.m_strPath = tree.Path("T");
        settings.m_strName = "X";
        settings.m_nStart = 1;
        settings.m_bRecurse = 1;
    }

    RunOutcome Run() { return RunJournaled(settings, host, fs, clock, store, journal); }
    UndoOutcome Undo() { return UndoJournaled({}, store, fs, asToday, host, clock); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& text : host.Texts()) {
            if (!text.empty() && text[0] == '\t') lines.push_back(text);
        }
        return lines;
    }

    TempTree tree;
    PosixJournalStore store;
    InterferedFileSystem fs;
    const EarlierJournalsAsToday asToday;
    PosixClock clock;
    ScriptedHost host;
    RunSettings settings;
    std::string journal;
};

// S is swapped for a link to OUT, or OUT is moved in S's place, after the
// run: the undo opens S through T and finds it is not the run's S.
TEST_F(PosixUndoSafety, ADirectorySwappedForALinkOrAnotherOneIsNeverEntered) {
    for (const bool asLink : {true, false}) {
        SCOPED_TRACE(asLink ? "a link" : "another directory");
        tree.File("T/S/a.jpg", "a");
        ASSERT_EQ(Run().totals.renamedFiles, 1);
        tree.File("OUT/X00001.jpg", "out");
        ASSERT_EQ(rename(tree.Path("T/S").c_str(), tree.Path("S-away").c_str()), 0);
        if (asLink) {
            tree.Link("T/S", tree.Path("OUT"));
        } else {
            ASSERT_EQ(rename(tree.Path("OUT").c_str(), tree.Path("T/S").c_str()), 0);
        }

        const UndoOutcome outcome = Undo();
        EXPECT_EQ(Lines(), std::vector<std::string>{"\t0001 - ERROR:  X00001.jpg -> a.jpg"});
        EXPECT_EQ(outcome.counts.failed, 1);
        EXPECT_EQ(tree.Read(asLink ? "OUT/X00001.jpg" : "T/S/X00001.jpg"), "out");
        EXPECT_EQ(tree.Names(asLink ? "OUT" : "T/S"), std::vector<std::string>{"X00001.jpg"});

        // Put back, the run's S is undone by the journal left open.
        ASSERT_EQ(unlink(tree.Path(asLink ? "T/S" : "T/S/X00001.jpg").c_str()), 0);
        if (asLink) {
            ASSERT_EQ(unlink(tree.Path("OUT/X00001.jpg").c_str()), 0);
        } else {
            ASSERT_EQ(rename(tree.Path("T/S").c_str(), tree.Path("OUT").c_str()), 0);
        }
        ASSERT_EQ(rename(tree.Path("S-away").c_str(), tree.Path("T/S").c_str()), 0);
        host = ScriptedHost();
        EXPECT_EQ(Undo().counts.undone, 1);
        EXPECT_EQ(tree.Read("T/S/a.jpg"), "a");
        ASSERT_EQ(unlink(tree.Path("T/S/a.jpg").c_str()), 0);
    }
}

// The same swap in the middle of the undo, as a race would make it: the
// directory is opened only through its parent, and a link is refused there.
TEST_F(PosixUndoSafety, ASwapDuringTheUndoLeadsNowhere) {
    tree.File("T/S/a.jpg", "a");
    ASSERT_EQ(Run().totals.renamedFiles, 1);
    tree.File("OUT/X00001.jpg", "out");
    fs.beforeOpenSubdirectory = [&](const std::string&) {
        ASSERT_EQ(rename(tree.Path("T/S").c_str(), tree.Path("S-away").c_str()), 0);
        tree.Link("T/S", tree.Path("OUT"));
    };
    const UndoOutcome outcome = Undo();
    EXPECT_EQ(outcome.counts.failed, 1);
    EXPECT_EQ(tree.Read("OUT/X00001.jpg"), "out");
    EXPECT_EQ(tree.Read("S-away/X00001.jpg"), "a");
}

// A directory the undo held moves out of the tree before the one above it is
// undone: the way up from it leads elsewhere now, and the undo goes down
// from the top instead.
TEST_F(PosixUndoSafety, AWayUpThatLeadsElsewhereIsNotTaken) {
    tree.Directory("T/A");
    tree.Directory("T/A/S");
    tree.Directory("T/A/S/U");
    tree.File("T/A/S/a.jpg", "a");
    tree.File("T/A/S/U/b.jpg", "b");
    ASSERT_EQ(Run().totals.renamedFiles, 2);
    tree.File("OUT/X00001.jpg", "out");
    // As U's file goes back, which U's own descriptor still reaches.
    fs.beforeFirstRename = [&](const std::string&, const std::string&) {
        ASSERT_EQ(rename(tree.Path("T/A/S/U").c_str(), tree.Path("OUT/U").c_str()), 0);
    };
    const UndoOutcome outcome = Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\t0002 - UNDONE:  X00001.jpg -> b.jpg",
                                                 "\t0001 - UNDONE:  X00001.jpg -> a.jpg"}));
    EXPECT_EQ(outcome.counts.undone, 2);
    EXPECT_EQ(tree.Read("T/A/S/a.jpg"), "a");
    EXPECT_EQ(tree.Read("OUT/U/b.jpg"), "b");
    EXPECT_EQ(tree.Read("OUT/X00001.jpg"), "out");
}

// Out of descriptors, a directory cannot be opened, though it may well be
// the run's own: it is not called gone, and the next undo gets it back.
TEST_F(PosixUndoSafety, ADirectoryOutOfDescriptorsHasItsOwnReason) {
    tree.File("T/S/a.jpg", "a");
    ASSERT_EQ(Run().totals.renamedFiles, 1);
    std::unique_ptr<NoDescriptorLeft> none;
    fs.beforeOpenSubdirectory = [&](const std::string&) { none = std::make_unique<NoDescriptorLeft>(); };
    UndoOutcome outcome = Undo();
    none.reset();
    EXPECT_EQ(Lines(), std::vector<std::string>{"\t0001 - ERROR:  X00001.jpg -> a.jpg"});
    EXPECT_EQ(host.errorReasons, std::vector<std::string>{"X00001.jpg: Too many open files"});
    EXPECT_EQ(outcome.counts.failed, 1);

    fs.beforeOpenSubdirectory = nullptr;
    outcome = Undo();
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(tree.Read("T/S/a.jpg"), "a");
}

// A renamed file deleted and a new one made under its name, which on many
// file systems takes the freed inode: not the file the run renamed.
TEST_F(PosixUndoSafety, AFileMadeUnderAFreedInodeIsAnotherFile) {
    tree.File("T/a.jpg", "photo");
    ASSERT_EQ(Run().totals.renamedFiles, 1);
    struct stat renamed;
    ASSERT_EQ(stat(tree.Path("T/X00001.jpg").c_str(), &renamed), 0);
    bool reused = false;
    for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
        ASSERT_EQ(unlink(tree.Path("T/X00001.jpg").c_str()), 0);
        tree.File("T/X00001.jpg", "new");
        struct stat made;
        ASSERT_EQ(stat(tree.Path("T/X00001.jpg").c_str(), &made), 0);
        reused = made.st_ino == renamed.st_ino;
    }
    if (!reused) GTEST_SKIP() << "this file system gave no freed inode again";
    const UndoOutcome outcome = Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"\t0001 - LEFT:  X00001.jpg -> a.jpg (another file now)"});
    EXPECT_EQ(outcome.counts.undone, 0);
    EXPECT_EQ(tree.Read("T/X00001.jpg"), "new");
}

// Deeper than a path can be named: the undo walks down as the run did.
TEST_F(PosixUndoSafety, ATreeDeeperThanAPathCanBeNamedIsUndoneInFull) {
    // 40 levels of 200 characters, twice PATH_MAX, made through descriptors
    // as paths this long cannot be handed to the system.
    const std::string level(200, 'd');
    int fd = open(tree.Path("T").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int depth = 0; depth < 40; ++depth) {
        mkdirat(fd, level.c_str(), 0700);
        const int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        const int file = openat(next, "a.jpg", O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(file, 0);
        close(file);
        close(fd);
        fd = next;
    }
    close(fd);
    ASSERT_EQ(Run().totals.renamedFiles, 40);
    const UndoOutcome outcome = Undo();
    EXPECT_EQ(outcome.counts.undone, 40);
    EXPECT_EQ(outcome.counts.failed, 0);
    EXPECT_EQ(outcome.counts.left, 0);
}

}  // namespace

namespace {

// The journal is swapped for a link, or deleted, while the undo asks: the
// mark goes to the journal the undo read, never to what its path names now,
// and no file is made there.
TEST_F(PosixUndoSafety, TheMarkGoesToTheJournalReadNeverToWhatItsPathNamesNow) {
    for (const bool asLink : {true, false}) {
        SCOPED_TRACE(asLink ? "swapped for a link" : "deleted");
        tree.File("T/a.jpg", "a");
        ASSERT_EQ(Run().totals.renamedFiles, 1);
        tree.File("OUT/target", "target");
        const std::string away = tree.Path("away.journal");
        host = ScriptedHost();
        host.answers = {BoxAnswer::Yes};
        host.whileBoxOpen = [&] {
            if (asLink) {
                ASSERT_EQ(rename(journal.c_str(), away.c_str()), 0);
                ASSERT_EQ(symlink(tree.Path("OUT/target").c_str(), journal.c_str()), 0);
            } else {
                ASSERT_EQ(unlink(journal.c_str()), 0);
            }
        };
        const UndoOutcome outcome = UndoRun({"", false, true}, store, fs, asToday, host, clock);
        EXPECT_EQ(outcome.end, UndoEnd::Completed);
        EXPECT_EQ(outcome.counts.undone, 1);
        EXPECT_EQ(tree.Read("OUT/target"), "target");
        struct stat st;
        if (asLink) {
            ASSERT_EQ(lstat(journal.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_NE(tree.Read("away.journal").find("\nUNDONE\t"), std::string::npos);
            ASSERT_EQ(unlink(journal.c_str()), 0);
            ASSERT_EQ(unlink(away.c_str()), 0);
        } else {
            EXPECT_NE(lstat(journal.c_str(), &st), 0);
        }
    }
}

}  // namespace
