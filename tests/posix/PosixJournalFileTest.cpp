/*
 * Puts PosixJournalStore to work on real files in a temporary tree, and checks PosixClock on its
 * own. What the store claims is compared with what the system says by another way: flock on a
 * second descriptor, stat on the path, the bytes read back. Opens that might block run in a forked
 * child, from which only an exit code returns. The pruning test goes through CreateJournalFile and
 * JournalsLatestFirst, and there it matters which handle is still open, because an open writer's
 * lock keeps its journal from being pruned.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JournalKeeping.h"
#include "PosixClock.h"
#include "PosixJournalStore.h"
#include "TempTree.h"

// The journal's files on POSIX: what they open, what they lock, what they
// tell; and the clock that names them.
namespace {

// What a child process returns from what, or -1 when it did not end by
// itself within five seconds: an open that waits must not hang the tests.
int WithinFiveSeconds(const std::function<int()>& what) {
    // The child works on a copy of the test's memory, so what may use captured references, but
    // nothing it changes reaches the parent. Only the low eight bits of its result do, as the exit
    // status.
    const pid_t child = fork();
    if (child == 0) {
        // SIGALRM kills the child by default, so WIFEXITED is false in the parent and the caller
        // gets -1.
        alarm(5);
        // Leaving by _exit runs no exit handlers and flushes no stdio buffers; with exit, output
        // the parent had buffered before the fork could appear twice.
        _exit(what());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a writer's lock holds the file, asked as another process would.
bool LockedByAWriter(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared request clashes only with an exclusive lock, so another reader does not count as a
    // writer. LOCK_NB makes it fail at once instead of waiting. If the lock is granted, the close
    // below gives it back.
    const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

TEST(PosixJournalStore, OpensOnlyARegularFileAndNeverWaits) {
    TempTree tree;
    tree.Directory("dir");
    // A FIFO without a partner makes a plain blocking open wait, for reading as for writing; this
    // is the case the alarm is there for.
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    PosixJournalStore store(tree.Path("state"));
    using Open = std::unique_ptr<IJournalFile> (PosixJournalStore::*)(const std::string&);
    const struct {
        const char* how;
        Open open;
    } opens[] = {{"read", &PosixJournalStore::OpenToRead},
                 {"append", &PosixJournalStore::OpenToAppend},
                 {"write", &PosixJournalStore::OpenToWrite}};
    for (const auto& o : opens) {
        for (const std::string& refused : {tree.Path("fifo"), tree.Path("dir"), std::string("/dev/zero"),
                                           std::string("/dev/null")}) {
            // 1 means the store gave a file, 0 that it returned null, and -1 that the child was
            // killed or could not be started.
            const int opened = WithinFiveSeconds([&] { return (store.*o.open)(refused) != nullptr ? 1 : 0; });
            EXPECT_EQ(opened, 0) << o.how << " " << refused << (opened < 0 ? ": waited" : ": opened");
        }
    }
}

TEST(PosixJournalStore, WritesAnewOnlyANewFileAnEmptyOneOrAJournal) {
    TempTree tree;
    // The length is passed because the bytes contain zeros: without it the string would end after
    // the fourth byte instead of holding all 11.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    // The journal's first line stands here on the second line, so a check that merely searched for
    // it would take this log for a journal.
    const std::string log = "SCAN STARTED\nKADRIX-JOURNAL\t1\n";
    const std::string journal = "KADRIX-JOURNAL\t1\nSTART\t2026-12-18 09:05:07\n";
    const struct {
        const char* name;
        std::optional<std::string> before;  // none: no such file
        // Stands for two things at once: that the open succeeds and that the old content is
        // replaced.
        bool written;
    } cases[] = {
        {"run.log", log, false},
        {"b.jpg", jpeg, false},
        {"magic-alone", std::string("KADRIX-JOURNAL"), false},
        {"magic-longer", std::string("KADRIX-JOURNALS\t1\n"), false},
        {"old.journal", journal, true},
        {"version-2.journal", std::string("KADRIX-JOURNAL\t2\n") + std::string(200, 'x'), true},
        {"empty", std::string(), true},
        {"new.journal", std::nullopt, true},
    };
    PosixJournalStore store(tree.Path("state"));
    for (const auto& c : cases) {
        if (c.before) tree.File(c.name, *c.before);
        std::unique_ptr<IJournalFile> file = store.OpenToWrite(tree.Path(c.name));
        EXPECT_EQ(file != nullptr, c.written) << c.name;
        if (file != nullptr) {
            EXPECT_TRUE(file->Write("KADRIX-JOURNAL\t2\n"));
            EXPECT_TRUE(file->Close());
        }
        // Comparing the whole file shows that no old tail remains: version-2.journal shrinks from
        // 217 bytes to 17. A refused file must keep its bytes. The one case without a before is a
        // written one, so *c.before is not reached empty.
        EXPECT_EQ(tree.Read(c.name), c.written ? "KADRIX-JOURNAL\t2\n" : *c.before) << c.name;
    }
}

TEST(PosixJournalStore, AWriterLocksItsJournalForAsLongAsItIsOpen) {
    TempTree tree;
    PosixJournalStore store(tree.Path("state"));
    std::string path;
    bool taken = false;
    // The handle stays open through the first half of the test, and with it the lock; path
    // receives where the new file lies.
    std::unique_ptr<IJournalFile> running = store.Create("a.journal", path, taken);
    ASSERT_NE(running, nullptr);
    const std::string header = "KADRIX-JOURNAL\t1\n";
    ASSERT_TRUE(running->Write(header));

    // Two opens of one file in one process: flock tells them apart as it does two processes.
    EXPECT_TRUE(LockedByAWriter(path));
    std::unique_ptr<IJournalFile> reader = store.OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->InUse());
    EXPECT_TRUE(reader->InUse());  // asking took no lock of its own
    // InUse tells of a lock held by someone else: the writer asking through its own handle gets
    // false.
    EXPECT_FALSE(running->InUse());
    // No other writer comes in, and the journal stays as it is.
    EXPECT_EQ(store.OpenToWrite(path), nullptr);
    EXPECT_EQ(store.OpenToAppend(path), nullptr);
    // The refused OpenToWrite must not have emptied the file before it noticed the lock.
    EXPECT_EQ(tree.Read("state/a.journal"), header);

    ASSERT_TRUE(running->Close());
    // The reader was opened before the writer closed, so InUse has to ask anew on each call and
    // cannot keep its first answer.
    EXPECT_FALSE(reader->InUse());
    EXPECT_FALSE(LockedByAWriter(path));
    // Appending and writing anew lock it too, and a reader's asking left no lock behind.
    for (const bool append : {true, false}) {
        std::unique_ptr<IJournalFile> writer = append ? store.OpenToAppend(path) : store.OpenToWrite(path);
        ASSERT_NE(writer, nullptr) << append;
        EXPECT_TRUE(LockedByAWriter(path)) << append;
        EXPECT_TRUE(reader->InUse()) << append;
        // Destroying the handle without Close has to release the lock as well.
        writer.reset();
        EXPECT_FALSE(reader->InUse()) << append;
    }
}

TEST(PosixJournalStore, AJournalTellsItsDeviceAndInodeAndGoesByItsPath) {
    TempTree tree;
    PosixJournalStore store(tree.Path("state"));
    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> file = store.Create("a.journal", path, taken);
    ASSERT_NE(file, nullptr);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    FileIdentity expected;
    expected.first = static_cast<std::uint64_t>(st.st_dev);
    expected.second = static_cast<std::uint64_t>(st.st_ino);
    const std::unique_ptr<IJournalFile> reader = store.OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    for (IJournalFile* open : {file.get(), reader.get()}) {
        FileIdentity identity;
        ASSERT_TRUE(open->Identify(identity));
        EXPECT_EQ(identity, expected);
    }
    ASSERT_TRUE(file->Close());
    ASSERT_TRUE(reader->Close());
    EXPECT_TRUE(store.RemovePath(path));
    EXPECT_TRUE(store.Names().empty());
    // The second removal finds no file and reports false.
    EXPECT_FALSE(store.RemovePath(path));
}

TEST(PosixJournalStore, AJournalWhoseRunStillGoesOutlivesTwentyLaterRuns) {
    TempTree tree;
    PosixJournalStore store(tree.Path("state"));
    std::string longRun;
    // The earliest start time makes this journal the last in the latest-first order, and so the
    // first that pruning would choose.
    std::unique_ptr<IJournalFile> running = CreateJournalFile(store, {2026, 12, 18, 9, 0, 0}, longRun);
    ASSERT_NE(running, nullptr);
    for (int minute = 1; minute <= 20; ++minute) {
        std::string path;
        // The returned handle is a temporary that dies with this statement, so each of these runs
        // has ended before the next journal is made.
        ASSERT_NE(CreateJournalFile(store, {2026, 12, 18, 9, minute, 0}, path), nullptr);
    }
    std::vector<std::string> journals = JournalsLatestFirst(store);
    // The one journal above the limit is the running one, which pruning passed over.
    EXPECT_EQ(journals.size(), kJournalsKept + 1);
    EXPECT_EQ(journals.back(), longRun);

    // Once it has ended it is the oldest, and the next run's pruning takes it.
    ASSERT_TRUE(running->Close());
    std::string path;
    ASSERT_NE(CreateJournalFile(store, {2026, 12, 18, 9, 21, 0}, path), nullptr);
    journals = JournalsLatestFirst(store);
    EXPECT_EQ(journals.size(), kJournalsKept);
    EXPECT_EQ(std::count(journals.begin(), journals.end(), longRun), 0);
}

TEST(PosixClock, GivesTheMillisecond) {
    PosixClock clock;
    const auto millisecondsOfDay = [](const LocalTime& t) {
        // 09:05:07.250 gives ((9 * 60 + 5) * 60 + 7) * 1000 + 250 = 32707250; the largest value of
        // a day, 86399999, fits an int.
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    };
    const LocalTime before = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const LocalTime after = clock.Now();
    for (const LocalTime& t : {before, after}) {
        EXPECT_GE(t.millisecond, 0);
        EXPECT_LE(t.millisecond, 999);
    }
    // Unless midnight came between them.
    if (after.day == before.day) {
        // A clock that knew only whole seconds would mostly show a difference of 0 here. Past
        // midnight the count starts again and the difference would be negative, hence the
        // comparison of days.
        EXPECT_GE(millisecondsOfDay(after) - millisecondsOfDay(before), 30);
        EXPECT_LT(millisecondsOfDay(after) - millisecondsOfDay(before), 5000);
    }
}

}  // namespace
