#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FewDescriptors.h"
#include "FixedClock.h"
#include "JournaledRun.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TempTree.h"

// Runs over trees deeper than any path the system takes. The tests make,
// read and remove them through descriptors, as the walk goes.

namespace {

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

int OpenBelow(int parent, const std::string& name) {
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    Require(fd >= 0, "open " + name);
    return fd;
}

void MakeFile(int directory, const char* name) {
    const int fd = openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Require(fd >= 0, std::string("create ") + name);
    close(fd);
}

// The names in a directory, dots left out, in byte order; read through a
// descriptor of its own, which a dup's shared position would not be.
std::set<std::string> NamesIn(int directory) {
    const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr && fd >= 0) close(fd);
    Require(dir != nullptr, "list");
    std::set<std::string> names;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
}

// Removes everything in the directory at top, one directory at a time: each
// one's subdirectories move up into top under fresh names before it goes, so
// that no more than two levels are ever open.
void EmptyDirectory(int top) {
    std::vector<std::string> pending;
    unsigned long fresh = 0;
    auto clear = [&](int directory) {
        for (const std::string& name : NamesIn(directory)) {
            struct stat st;
            Require(fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0, "stat " + name);
            if (!S_ISDIR(st.st_mode)) {
                Require(unlinkat(directory, name.c_str(), 0) == 0, "unlink " + name);
            } else if (directory == top) {
                pending.push_back(name);
            } else {
                const std::string moved = "#moved-" + std::to_string(fresh++);
                Require(renameat(directory, name.c_str(), top, moved.c_str()) == 0, "move up " + name);
                pending.push_back(moved);
            }
        }
    };
    clear(top);
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        const int directory = OpenBelow(top, name);
        clear(directory);
        close(directory);
        Require(unlinkat(top, name.c_str(), AT_REMOVEDIR) == 0, "remove " + name);
    }
}

// A chain of directories named d below top, each holding a.jpg; with
// sideBranches, every d but the last has a directory e beside it, which holds
// a.jpg too. Removed when the object goes, before the temporary tree.
class DeepChain {
public:
    DeepChain(const TempTree& tree, int levels, bool sideBranches)
        : m_top(tree.Path("top")), m_levels(levels) {
        Require(mkdir(m_top.c_str(), 0755) == 0, "mkdir " + m_top);
        int fd = OpenBelow(AT_FDCWD, m_top);
        for (int level = 1; level <= levels; ++level) {
            Require(mkdirat(fd, "d", 0755) == 0, "mkdir d");
            if (sideBranches) {
                Require(mkdirat(fd, "e", 0755) == 0, "mkdir e");
                const int side = OpenBelow(fd, "e");
                MakeFile(side, "a.jpg");
                close(side);
            }
            const int below = OpenBelow(fd, "d");
            close(fd);
            fd = below;
            MakeFile(fd, "a.jpg");
        }
        close(fd);
    }
    ~DeepChain() {
        const int fd = open(m_top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        try {
            EmptyDirectory(fd);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the deep tree is left: " << error.what();
        }
        close(fd);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    const std::string& Top() const { return m_top; }
    // The full path of the chain's directory at this depth (0: the top).
    std::string PathAt(int depth) const {
        std::string path = m_top;
        for (int level = 0; level < depth; ++level) path += "/d";
        return path;
    }

    // Calls look with each depth from 1 on, the names in the chain's
    // directory there and those in the e beside it (none without sideBranches).
    void Walk(const std::function<void(int depth, const std::set<std::string>& names,
                                       const std::set<std::string>& besideNames)>& look) const {
        int fd = OpenBelow(AT_FDCWD, m_top);
        for (int depth = 1; depth <= m_levels; ++depth) {
            std::set<std::string> beside;
            if (NamesIn(fd).count("e") != 0) {
                const int side = OpenBelow(fd, "e");
                beside = NamesIn(side);
                close(side);
            }
            const int below = OpenBelow(fd, "d");
            close(fd);
            fd = below;
            look(depth, NamesIn(fd), beside);
        }
        close(fd);
    }

private:
    std::string m_top;
    int m_levels;
};

// Runs body on a thread with a stack of this size: a walk that takes stack
// for each level overflows it long before the depths below.
void OnStackOf(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto call = [](void* function) -> void* {
        (*static_cast<const std::function<void()>*>(function))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, call, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A walk that hangs ends the test program here rather than the test run.
class TimeCap {
public:
    explicit TimeCap(unsigned seconds) { alarm(seconds); }
    ~TimeCap() { alarm(0); }
};

// Runs body in a child process under hard limits it cannot raise: so many
// descriptors, so many seconds and, but under AddressSanitizer (whose
// shadow takes more address space than any cap), so many bytes of address
// space. True when body returned true.
bool InChildWithin(rlim_t descriptors, unsigned seconds, rlim_t bytes, const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        const rlimit files{descriptors, descriptors};
        bool limited = setrlimit(RLIMIT_NOFILE, &files) == 0;
#ifndef __SANITIZE_ADDRESS__
        const rlimit space{bytes, bytes};
        limited = limited && setrlimit(RLIMIT_AS, &space) == 0;
#else
        (void)bytes;
#endif
        _exit(limited && body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A host that keeps no protocol line: those of a deep tree, each with its
// full path, would take memory with the square of its depth.
class QuietHost : public ScriptedHost {
public:
    void AppendLine(const std::string&, bool) override {}
};

std::string IdentityText(const FileIdentity& identity) {
    return std::to_string(identity.first) + ":" + std::to_string(identity.second) + ":" +
           std::to_string(identity.third) + ":" + std::to_string(identity.fourth);
}

class PosixDeepTree : public testing::Test {
protected:
    PosixDeepTree() {
        settings.m_strName = "X";
        settings.m_nStart = 1;
        settings.m_strFilter = ".JPG|";
        settings.m_bRecurse = 1;
    }

    std::string NotFound(const std::string& path) const {
        return "Der Pfad \"" + path + "\" konnte nicht gefunden werden.";
    }

    TempTree tree;
    PosixFileSystem fs;
    ScriptedHost host;
    RunSettings settings;
    FixedClock clock;
};

TEST_F(PosixDeepTree, AChainDeeperThanAnyPathIsRenumberedToTheBottomOnLittleStackAndFewDescriptors) {
    constexpr int kLevels = 3000;
    const TimeCap cap(120);
    const DeepChain chain(tree, kLevels, false);
    settings.m_strPath = chain.Top();

    RunOutcome outcome;
    {
        // A walk that kept a descriptor or a call for each level would run
        // out of one or the other long before the bottom.
        const FewDescriptors few(16);
        OnStackOf(512 * 1024, [&] { outcome = ScriptedRunScan(settings, host, fs, clock); });
    }

    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.totals.unlistedDirectories, 0);
    EXPECT_EQ(outcome.totals.renamedFiles, kLevels);
    EXPECT_EQ(outcome.totals.examinedPaths, kLevels);
    int renamedLevels = 0;
    chain.Walk([&](int depth, const std::set<std::string>& names, const std::set<std::string>&) {
        const std::set<std::string> expected =
            depth < kLevels ? std::set<std::string>{"X00001.jpg", "d"} : std::set<std::string>{"X00001.jpg"};
        if (names == expected) ++renamedLevels;
    });
    EXPECT_EQ(renamedLevels, kLevels);
    // The deepest directory's header shows its full path, 6,000 bytes below the top.
    EXPECT_TRUE(host.HasLine("PATH: " + chain.PathAt(kLevels)));
    EXPECT_TRUE(host.HasLine("PATH: " + chain.PathAt(kLevels / 2)));
}

TEST_F(PosixDeepTree, PastTheDescriptorLimitADirectoryIsReportedNotFoundAndTheWalkGoesOn) {
    // Each level keeps its descriptor while its e is still to come.
    constexpr int kLevels = 200;
    const TimeCap cap(60);
    const DeepChain chain(tree, kLevels, true);
    settings.m_strPath = chain.Top();

    RunOutcome outcome;
    {
        const FewDescriptors few(40);
        outcome = ScriptedRunScan(settings, host, fs, clock);
    }

    ASSERT_TRUE(outcome.completed);
    int reported = 0;
    int renamed = 0;
    bool belowReported = false;
    const std::set<std::string> renamedLeaf{"X00001.jpg"};
    const std::set<std::string> untouchedLeaf{"a.jpg"};
    chain.Walk([&](int depth, const std::set<std::string>& names, const std::set<std::string>& beside) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // Each directory is renamed in, or reported with all below it left as it was.
        const bool besideReported = host.HasLine(NotFound(chain.PathAt(depth - 1) + "/e"));
        EXPECT_EQ(beside, belowReported || besideReported ? untouchedLeaf : renamedLeaf);
        const bool chainReported = host.HasLine(NotFound(chain.PathAt(depth)));
        belowReported = belowReported || chainReported;
        EXPECT_EQ(names.count("X00001.jpg") + names.count("a.jpg"), 1u);
        EXPECT_EQ(names.count("X00001.jpg") == 1, !belowReported);
        reported += (chainReported ? 1 : 0) + (besideReported ? 1 : 0);
        renamed += static_cast<int>(names.count("X00001.jpg") + beside.count("X00001.jpg"));
    });
    EXPECT_GE(reported, 1);
    EXPECT_EQ(outcome.totals.unlistedDirectories, reported);
    EXPECT_EQ(outcome.totals.renamedFiles, renamed);
    // Forty descriptors leave room for some 35 levels, renamed with the side branches beside them.
    EXPECT_GT(renamed, 40);
}

TEST_F(PosixDeepTree, ATreeDeeperThanTheDescriptorLimitIsUndoneInFull) {
    constexpr int kLevels = 20000;
    const TimeCap cap(300);
    const DeepChain chain(tree, kLevels, false);
    settings.m_strPath = chain.Top();
    PosixJournalStore store(tree.Path("state"));
    QuietHost quiet;
    std::string journal;
    ASSERT_EQ(RunJournaled(settings, quiet, fs, clock, store, journal).totals.renamedFiles, kLevels);

    // An undo that held a descriptor for each level got back only the first thousand.
    const bool undone = InChildWithin(1024, 240, 1024u << 20, [&] {
        const EarlierJournalsAsToday asToday;
        const UndoOutcome outcome = UndoJournaled({}, store, fs, asToday, quiet, clock);
        return outcome.end == UndoEnd::Completed && outcome.counts.undone == kLevels && outcome.counts.failed == 0;
    });
    EXPECT_TRUE(undone);
    int back = 0;
    chain.Walk([&](int, const std::set<std::string>& names, const std::set<std::string>&) {
        back += static_cast<int>(names.count("a.jpg"));
    });
    EXPECT_EQ(back, kLevels);
}

// A journal written by hand: 40,000 nested directories and 40,000 records
// in the deepest, all but the first for files long gone. The deepest is
// reached once for all of them, a level costing one open, not one a record.
TEST_F(PosixDeepTree, ACraftedJournalOfFortyThousandLevelsAndRecordsIsUndoneInLinearTime) {
    constexpr int kLevels = 40000;
    constexpr int kRecords = 40000;
    const TimeCap cap(120);
    const DeepChain chain(tree, kLevels, false);
    std::string journal = "KADRIX-JOURNAL\t3\nSTART\t2026-12-18 09:05:07\nPATH\t" + chain.Top() + "\n";
    std::unique_ptr<IDirectory> level = fs.OpenDirectory(chain.Top());
    ASSERT_NE(level, nullptr);
    journal += "TOP\t" + IdentityText(level->Identity()) + "\n";
    for (int depth = 1; depth <= kLevels; ++depth) {
        level = level->OpenSubdirectory("d");
        ASSERT_NE(level, nullptr);
        journal += "DIRECTORY\t" + std::to_string(depth) + "\t" + IdentityText(level->Identity()) + "\td\n";
    }
    // The deepest file as a run renames it.
    std::string reason;
    ASSERT_EQ(level->Rename("a.jpg", "X00001.jpg", reason), RenameResult::Done);
    FileIdentity renamed;
    ASSERT_TRUE(level->Identify("X00001.jpg", renamed));
    level.reset();
    for (int record = 1; record <= kRecords; ++record) {
        char newName[16];
        std::snprintf(newName, sizeof newName, "X%05d.jpg", record);
        const FileIdentity identity = record == 1 ? renamed : FileIdentity{1, 1, 1, 1};
        journal += "RENAME\t" + IdentityText(identity) + "\ta.jpg\t" + newName + "\n";
    }
    const std::string path = tree.Path("crafted.journal");
    std::ofstream(path, std::ios::binary) << journal;

    PosixJournalStore store(tree.Path("state"));
    const EarlierJournalsAsToday asToday;
    QuietHost quiet;
    UndoOutcome outcome;
    {
        const FewDescriptors few(64);
        outcome = UndoJournaled({path}, store, fs, asToday, quiet, clock);
    }
    EXPECT_EQ(outcome.end, UndoEnd::Completed);
    EXPECT_EQ(outcome.counts.undone, 1);
    EXPECT_EQ(outcome.counts.left, kRecords - 1);
    EXPECT_EQ(outcome.counts.failed, 0);
    EXPECT_EQ(quiet.errorReasons, std::vector<std::string>());
    chain.Walk([&](int depth, const std::set<std::string>& names, const std::set<std::string>&) {
        if (depth == kLevels) {
            EXPECT_EQ(names, std::set<std::string>{"a.jpg"});
        }
    });
}

}  // namespace
