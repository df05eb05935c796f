/*
 * Runs renames and undos of the command line inside the test process, on files of a temporary
 * tree, and checks exit status, both output streams, file names and journals. The fixture keeps
 * one tree, journal store, file system and clock for a whole test, while each Run builds a fresh
 * platform around them, so a later command finds what an earlier one left and the order of
 * commands matters. A wrapper around the real file system can make one rename fail on demand. The
 * last two tests do without the fixture: one checks exit statuses by table, the other starts the
 * built program through the shell.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "ForwardingFileSystem.h"
#include "InProcessRun.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"
#include "TempTree.h"
#include "Utf8Length.h"

namespace {

using Result = CliResult;

// A directory of the real file system whose renames to one full path fail;
// it keeps its full path, built as the walk builds it, to tell that one.
class FailingDirectory : public ForwardingDirectory {
public:
    // namePrefix must end in a separator, because names are appended to it as they are: "/t/top/"
    // and "a.jpg" give "/t/top/a.jpg".
    FailingDirectory(std::unique_ptr<IDirectory> real, std::string namePrefix, const std::string& failingTarget)
        : ForwardingDirectory(std::move(real)), m_namePrefix(std::move(namePrefix)), m_failingTarget(failingTarget) {}

    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        std::unique_ptr<IDirectory> real = Real().OpenSubdirectory(name);
        // The subdirectory gets the prefix extended by its own name, so "/t/top/" and "sub" become
        // "/t/top/sub/". A directory that could not be opened stays null, so the caller sees the
        // real failure.
        return real != nullptr
                   ? std::make_unique<FailingDirectory>(std::move(real), m_namePrefix + name + '/', m_failingTarget)
                   : nullptr;
    }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        // The refusal comes before the real directory is touched, so the file keeps the name it
        // had.
        if (m_namePrefix + to == m_failingTarget) {
            reason = "Permission denied";
            return RenameResult::Failed;
        }
        return Real().Rename(from, to, reason);
    }

private:
    std::string m_namePrefix;
    // A reference to the file system's own string, so a change the test makes there reaches
    // directories already open. The file system has to outlive them.
    const std::string& m_failingTarget;
};

// The real file system, where renames to one path fail while the test says so.
class FailingFileSystem : public ForwardingFileSystem {
public:
    // Base classes are constructed before members, so the base is handed m_real before that
    // object's constructor has run and must not call it yet.
    FailingFileSystem() : ForwardingFileSystem(m_real) {}

    // The full path whose renames fail, such as top + "/a.jpg". While it is empty no rename is
    // refused, since a joined path is not empty.
    std::string failingTarget;

    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override {
        std::unique_ptr<IDirectory> real = m_real.OpenDirectory(path);
        if (real == nullptr) return nullptr;
        // Taken before the move below: within one call the order of the arguments is not fixed,
        // and real could already be empty.
        std::string namePrefix(real->TopPathWithSeparator());
        return std::make_unique<FailingDirectory>(std::move(real), std::move(namePrefix), failingTarget);
    }

private:
    PosixFileSystem m_real;
};

class CliUndo : public testing::Test {
protected:
    CliUndo() : store(tree.Path("state")) {
        tree.Directory("top");
        // Each file contains its original name, so its content tells later which file came back
        // under which name.
        for (const char* name : {"a.jpg", "b.jpg", "notes.txt"}) tree.File(std::string("top/") + name, name);
        top = tree.Path("top");
    }

    // The input stands for what the user types in answer to a question; left out, it is empty.
    Result Run(const std::vector<std::string>& args, const std::string& input = "") {
        CliPlatform platform{fs, asToday, clock, {kPosixPathRules, Utf8Length, nullptr}, {}, &store};
        return RunCliInProcess(platform, args, input);
    }

    // Sorted because the names begin with the date and time: front() is then the earliest journal
    // and back() the latest.
    std::vector<std::string> Journals() {
        std::vector<std::string> names = store.Names();
        std::sort(names.begin(), names.end());
        return names;
    }

    using Names = std::vector<std::string>;
    // Declared before store, whose constructor needs its path; members are initialised in the
    // order of their declaration and destroyed in reverse.
    TempTree tree;
    PosixJournalStore store;
    FailingFileSystem fs;
    const EarlierJournalsAsToday asToday;
    // The time in the journal names and messages expected below, 2026-12-18 09:05:07, comes from
    // this clock.
    FixedClock clock;
    std::string top;
};

// The steps build on one another: the dry run and the declined question must leave names and
// journal as they were, or the real undo after them would have nothing to do.
TEST_F(CliUndo, ShowsWhatItWouldDoAsksWhenToldUndoesTheLatestRunAndThenHasNothingLeft) {
    ASSERT_EQ(Run({"-N", "X", "-s1", top}).status, 0);
    // Numbering starts at 1 because of -s1. The text file does not pass the default filter and
    // keeps its name.
    const Names renamed{"X00001.jpg", "X00002.jpg", "notes.txt"};
    ASSERT_EQ(tree.Names("top"), renamed);
    ASSERT_EQ(Journals(), Names{"2026-12-18_09-05-07.000.journal"});
    const std::string journal = store.PathOf("2026-12-18_09-05-07.000.journal");
    // The undo goes backwards through the journal, record 0002 before 0001. Dry run and real undo
    // must print the same lines, so the text is built once.
    const std::string lines = "JOURNAL: " + journal + "\n\nPATH: " + top +
                              "\n\n\t0002 - UNDONE:  X00002.jpg -> b.jpg\n\t0001 - UNDONE:  X00001.jpg -> a.jpg\n"
                              "\nUNDONE FILES: 2\nLEFT FILES: 0\n";

    Result r = Run({"--undo", "-n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "This is only a DEMONSTRATION...\n" + lines);
    EXPECT_EQ(r.err, "SCAN COMPLETED!\n");
    EXPECT_EQ(tree.Names("top"), renamed);

    // Declining ends with status 2, as an undo that did nothing, and the journal stays open for
    // the next attempt.
    r = Run({"--undo", "--ask"}, "n\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Den Lauf vom 18.12.2026, 09:05:07 rückgängig machen?\n\nPfad: " + top +
                         "\nUmbenennungen: 2\nSCAN CANCELED!\n");
    EXPECT_EQ(tree.Names("top"), renamed);

    r = Run({"--undo"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines);
    EXPECT_EQ(tree.Names("top"), (Names{"a.jpg", "b.jpg", "notes.txt"}));
    EXPECT_EQ(tree.Read("top/a.jpg"), "a.jpg");

    // Without a path the undo passes over a journal already undone and finds no run at all; the
    // same journal given by path is recognised and gets a message of its own.
    r = Run({"--undo"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Es gibt keinen Lauf, der sich rückgängig machen lässt.\nSCAN CANCELED!\n");
    r = Run({"--undo=" + journal});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "Der Lauf vom 18.12.2026, 09:05:07 ist schon rückgängig gemacht. Es gibt nichts rückgängig zu machen.\n"
              "SCAN CANCELED!\n");
}

TEST_F(CliUndo, WritesTheJournalWhereToldOrNoneAndExitsAsARunDoes) {
    const std::string own = tree.Path("own.journal");
    // Without -s numbering starts at 0, so this run makes X00000.jpg and X00001.jpg.
    ASSERT_EQ(Run({"-N", "X", "--journal=" + own, top}).status, 0);
    EXPECT_TRUE(Journals().empty());
    ASSERT_EQ(Run({"-N", "Y", "--no-journal", top}).status, 0);
    EXPECT_TRUE(Journals().empty());
    ASSERT_EQ(tree.Names("top"), (Names{"Y00000.jpg", "Y00001.jpg", "notes.txt"}));
    // The journal written to a path of its own lies outside the store, so a plain undo does not
    // find it.
    EXPECT_EQ(Run({"--undo"}).status, 2);

    // Y undone by hand, then the journal of X: a file that cannot go back is trouble.
    ASSERT_EQ(Run({"-N", "X", "--no-journal", top}).status, 0);
    fs.failingTarget = top + "/a.jpg";
    // Record 0002 goes back first, then 0001 meets the failing rename. One failed file is enough
    // for status 1, though b.jpg has its name again.
    Result r = Run({"--undo=" + own});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\t0001 - ERROR:  X00000.jpg -> a.jpg\n"), std::string::npos) << r.out;
    // The failed attempt left the journal open, so it can be used again. Record 0002 now finds its
    // file already back and counts as left, which is no failure, and 0001 succeeds: status 0.
    fs.failingTarget.clear();
    r = Run({"--undo=" + own});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\t0002 - LEFT:  X00001.jpg -> b.jpg (has its old name)\n"), std::string::npos) << r.out;
    EXPECT_EQ(tree.Names("top"), (Names{"a.jpg", "b.jpg", "notes.txt"}));

    const std::string missing = tree.Path("missing.journal");
    r = Run({"--undo=" + missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Das Journal \"" + missing + "\" konnte nicht gelesen werden.\nSCAN CANCELED!\n");
    // It names the run's files, and so is the user's alone, as the store's are.
    struct stat st;
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    // The mask keeps the permission bits alone; 0600 is reading and writing for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The latest journal held by a run still going, or by another undo: nothing
// is undone, not even the run before it.
TEST_F(CliUndo, AnUndoWhoseLatestJournalIsHeldUndoesNothingAndExits1) {
    ASSERT_EQ(Run({"-N", "X", "-s1", top}).status, 0);
    const std::string earlier = store.PathOf("2026-12-18_09-05-07.000.journal");
    // This journal goes elsewhere, so the store still holds just the one of the first run.
    ASSERT_EQ(Run({"-N", "Y", "-s1", "--journal=" + tree.Path("elsewhere.journal"), top}).status, 0);
    const Names renamed{"Y00001.jpg", "Y00002.jpg", "notes.txt"};
    ASSERT_EQ(tree.Names("top"), renamed);
    // First a newer journal is held as by a run, then the earlier one as by an undo. Both must
    // lead to the same refusal.
    for (const bool byRun : {true, false}) {
        SCOPED_TRACE(byRun ? "a run" : "an undo");
        std::string held = earlier;
        std::unique_ptr<IJournalFile> holder;
        bool inUse = false;
        if (byRun) {
            bool taken = false;
            // Create sets held to the path of the new journal, which the expected message and the
            // removal below rely on. Its later time makes it the latest in the store.
            holder = store.Create("2026-12-18_10-00-00.000.journal", held, taken);
            ASSERT_NE(holder, nullptr);
            ASSERT_TRUE(holder->Write("KADRIX-JOURNAL\t3\n"));
        } else {
            holder = store.OpenToUndo(held, inUse);
            ASSERT_NE(holder, nullptr);
        }
        const Result r = Run({"--undo"});
        EXPECT_EQ(r.status, 1);
        const std::string refusal = "Das Journal \"" + held + "\" gehört zu einem Lauf, der noch läuft, oder wird "
                                  "gerade rückgängig gemacht. Es wurde nichts rückgängig gemacht.\n";
        EXPECT_EQ(r.out, refusal);
        EXPECT_EQ(r.err, refusal + "SCAN CANCELED!\n");
        EXPECT_EQ(tree.Names("top"), renamed);
        // The hold ends before the file is removed. Without the removal this journal would still
        // be the latest in the second round, and the earlier one would not be tested.
        holder.reset();
        if (byRun) {
            ASSERT_TRUE(store.RemovePath(held));
        }
    }
    // Only the first run's journal is left in the store by now, and neither round may have marked
    // it.
    EXPECT_EQ(tree.Read("state/" + Journals().back()).find("UNDONE"), std::string::npos);
}

// A record that does not parse is refused, leaves the journal open and makes
// the undo exit 1; the others are undone.
TEST_F(CliUndo, ARecordThatDoesNotParseIsRefusedAndExits1) {
    ASSERT_EQ(Run({"-N", "X", "-s1", top}).status, 0);
    const std::string journal = store.PathOf(Journals().front());
    std::string text = tree.Read("state/" + Journals().front());
    // The extra record goes in before the END line, so it is read as the third record of the run,
    // after the two real ones.
    const std::size_t end = text.find("END\t");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "RENAME\t1:2:3:4\tc.jpg\tX%0.jpg\n");
    tree.File("state/" + Journals().front(), text);

    Result r = Run({"--undo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\t0003 - REFUSED:  X%0.jpg -> c.jpg (name does not parse)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nUNDONE FILES: 2\nLEFT FILES: 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(tree.Names("top"), (Names{"a.jpg", "b.jpg", "notes.txt"}));
    // The file is compared whole: with one record refused, not even the two undone ones leave a
    // mark in it, and so a second undo can try it again and exit 1 once more.
    EXPECT_EQ(tree.Read("state/" + Journals().front()), text);
    r = Run({"--undo=" + journal});
    EXPECT_EQ(r.status, 1);
}

// How an undo ended, which a run on this machine cannot all be made to
// produce, mapped to the statuses the help promises.
TEST(CliExitStatus, SaysHowTheUndoEnded) {
    struct Case {
        UndoEnd end;
        int failed;
        bool protocolIncomplete;
        int status;
    };
    // 0 means everything went back, 2 that the undo did not take place or was stopped, 1 that
    // there was trouble. Trouble outweighs 2: Stopped with one failed file gives 1, and so does
    // Declined with an incomplete protocol.
    const Case cases[] = {
        {UndoEnd::Completed, 0, false, 0},
        {UndoEnd::Completed, 1, false, 1},  // a file stayed under its new name
        {UndoEnd::Completed, 0, true, 1},
        {UndoEnd::MarkFailed, 0, false, 1},
        {UndoEnd::Stopped, 0, false, 2},
        {UndoEnd::Stopped, 1, false, 1},
        {UndoEnd::NothingToUndo, 0, false, 2},
        {UndoEnd::Declined, 0, false, 2},
        {UndoEnd::Declined, 0, true, 1},
        {UndoEnd::Unreadable, 0, false, 1},
        {UndoEnd::InUse, 0, false, 1},
        {UndoEnd::TopDirectoryGone, 0, false, 1},
    };
    for (const Case& c : cases) {
        UndoOutcome outcome;
        outcome.end = c.end;
        outcome.counts.failed = c.failed;
        EXPECT_EQ(ExitStatusOfUndo(outcome, c.protocolIncomplete), c.status)
            << static_cast<int>(c.end) << " failed=" << c.failed << " protocolIncomplete=" << c.protocolIncomplete;
    }
    // A record that did not parse is trouble as a file left is.
    UndoOutcome unparsed;
    unparsed.end = UndoEnd::Completed;
    unparsed.counts.unparsed = 1;
    EXPECT_EQ(ExitStatusOfUndo(unparsed, false), 1);
}

// The program itself finds the user's journal directory in its environment.
TEST(CliUndoProgram, JournalsIntoTheStateDirectoryOfTheEnvironmentAndUndoesFromIt) {
    TempTree tree;
    tree.Directory("Urlaub");
    tree.File("Urlaub/a.jpg", "a");
    // The assignment in front of the command holds for that command alone. Paths stand in single
    // quotes for the shell, so they must not contain one themselves.
    const std::string environment = "XDG_STATE_HOME='" + tree.Path("state") + "' ";
    // Each call truncates both files, so reading them shows the latest call only. Input from
    // /dev/null keeps a question from waiting for a terminal.
    const std::string streams = " </dev/null >'" + tree.Path("out") + "' 2>'" + tree.Path("err") + "'";
    auto program = [&](const std::string& arguments) {
        const int status = std::system((environment + "'" + KADRIX_CLI + "' " + arguments + streams).c_str());
        // std::system returns a wait status, not an exit status. Anything but a normal exit
        // becomes -1, which no expectation here accepts.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(program("'" + tree.Path("Urlaub") + "'"), 0);
    // Without -N the new name comes from the directory, here Urlaub, followed by the number 0 in
    // five digits.
    EXPECT_EQ(tree.Names("Urlaub"), std::vector<std::string>{"Urlaub00000.jpg"});
    const std::vector<std::string> journals = tree.Names("state/kadrix/journal");
    ASSERT_EQ(journals.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks how the journal begins.
    EXPECT_EQ(tree.Read("state/kadrix/journal/" + journals[0]).rfind("KADRIX-JOURNAL\t4\nSTART\t", 0), 0u);

    EXPECT_EQ(program("--undo"), 0);
    EXPECT_EQ(tree.Names("Urlaub"), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(tree.Read("err"), "SCAN COMPLETED!\n");
    EXPECT_EQ(program("--undo"), 2);
}

}  // namespace
