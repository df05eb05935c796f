#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TempTree.h"

// kill -9 at random points of a journaled run, then the undo: every file must
// be back under its own name and nothing else touched. The parameters come
// from the environment, so that the same trial runs small here and large for
// figures: KADRIX_KILL_FILES (files in the top directory, a tenth more in a
// subdirectory), KADRIX_KILL_TRIALS (kills per seed and place),
// KADRIX_KILL_PLACES (directories to make the trees in, separated by ':'),
// KADRIX_KILL_SEED (that seed alone, to repeat a trial).

namespace {

// Seeds that always run, so that the same points of a run are tried each
// time; one drawn at random runs beside them.
constexpr std::uint64_t kFixedSeeds[] = {1, 2, 3};

long Parameter(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

std::vector<std::string> Places() {
    const char* value = std::getenv("KADRIX_KILL_PLACES");
    std::vector<std::string> places;
    if (value != nullptr && *value != '\0') {
        std::string all = value;
        for (std::size_t from = 0, colon; from <= all.size(); from = colon + 1) {
            colon = all.find(':', from);
            if (colon == std::string::npos) colon = all.size();
            if (colon > from) places.push_back(all.substr(from, colon - from));
        }
        return places;
    }
    // The temporary directory, and memory when the system offers it.
    const char* tmp = std::getenv("TMPDIR");
    places.push_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    if (access("/dev/shm", W_OK) == 0) places.push_back("/dev/shm");
    return places;
}

// A tree made under a given place: TempTree takes its place from TMPDIR.
std::unique_ptr<TempTree> TreeUnder(const std::string& place) {
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", place.c_str(), 1);
    auto tree = std::make_unique<TempTree>();
    if (old != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    return tree;
}

// Every entry below a directory: its path and its inode.
void Snapshot(const std::string& directory, std::map<std::string, ino_t>& entries) {
    DIR* dir = opendir(directory.c_str());
    ASSERT_NE(dir, nullptr) << directory;
    std::vector<std::string> subdirectories;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        const std::string path = directory + "/" + d->d_name;
        entries[path] = d->d_ino;
        if (d->d_type == DT_DIR) subdirectories.push_back(path);
    }
    closedir(dir);
    for (const std::string& sub : subdirectories) Snapshot(sub, entries);
}

std::map<std::string, ino_t> SnapshotOf(const std::string& directory) {
    std::map<std::string, ino_t> entries;
    Snapshot(directory, entries);
    return entries;
}

pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(KADRIX_CLI)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(KADRIX_CLI, argv.data());
        _exit(127);
    }
    return pid;
}

int Wait(pid_t pid, bool* killed = nullptr) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (killed != nullptr) *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The new paths the journal names: its top, the directories down to each
// record's, and the new name. The trees hold plain names, so the fields need
// no unescaping.
std::set<std::string> RecordedNewPaths(const std::string& journal, std::size_t& records) {
    std::set<std::string> paths;
    std::ifstream in(journal);
    records = 0;
    std::vector<std::string> levels;  // the top's path, then each level's
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PATH\t", 0) == 0) levels.assign(1, line.substr(5));
        if (line.rfind("DIRECTORY\t", 0) == 0) {
            const std::size_t depth = std::stoul(line.substr(10));
            levels.resize(depth == 0 ? 1 : depth);
            if (depth > 0) levels.push_back(levels.back() + "/" + line.substr(line.rfind('\t') + 1));
        }
        if (line.rfind("RENAME\t", 0) != 0 || levels.empty()) continue;
        ++records;
        paths.insert(levels.back() + "/" + line.substr(line.rfind('\t') + 1));
    }
    return paths;
}

struct Figures {
    int trials = 0;
    int beforeFirstRename = 0;
    int duringRenames = 0;
    int afterLastRename = 0;
    std::vector<long> renamedAtKill;
    std::map<long, int> recordsAhead;  // records written beyond the renames made, by count
    int renamesWithoutRecord = 0;
    int notRestored = 0;
};

std::string Median(std::vector<long> values) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    return std::to_string(values[values.size() / 2]) + " (" + std::to_string(values.front()) + " to " +
           std::to_string(values.back()) + ")";
}

// A point of the run to kill it at, as a fraction of the whole run: a seed
// gives the same points however fast the machine is.
struct KillPoint {
    std::uint64_t seed;
    double fraction;
};

std::vector<KillPoint> KillPoints(const std::vector<std::uint64_t>& seeds, long perSeed) {
    std::vector<KillPoint> points;
    std::uniform_real_distribution<double> fraction(0.0, 1.1);
    for (const std::uint64_t seed : seeds) {
        std::mt19937_64 random(seed);
        for (long k = 0; k < perSeed; ++k) points.push_back({seed, fraction(random)});
    }
    return points;
}

void Trial(const std::string& place, long files, const std::vector<KillPoint>& points) {
    std::unique_ptr<TempTree> tree = TreeUnder(place);
    tree->Directory("top");
    tree->Directory("top/sub");
    // Each file holds its own name; two more the run must leave alone.
    std::vector<std::string> names{"top/notes.txt", "top/_index.jpg"};
    char name[48];
    for (long i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "top/IMG_%06ld.JPG", i);
        names.push_back(name);
    }
    for (long i = 0; i < files / 10; ++i) {
        std::snprintf(name, sizeof name, "top/sub/scan_%05ld.gif", i);
        names.push_back(name);
    }
    for (const std::string& file : names) tree->File(file, file);
    const std::string top = tree->Path("top");
    const std::string journal = tree->Path("run.journal");
    const std::vector<std::string> run{"-r", "-d", "-N", "X", "-s1", "--journal=" + journal, top};
    const auto original = SnapshotOf(top);
    const long renamable = files + files / 10;

    // One whole run gives the time the kills are spread over.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(run)), 0);
    const auto whole = std::chrono::steady_clock::now() - started;
    const auto undoStarted = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start({"--undo=" + journal})), 0);
    const auto undoTime = std::chrono::steady_clock::now() - undoStarted;
    ASSERT_EQ(SnapshotOf(top), original);
    std::remove(journal.c_str());

    Figures figures;
    for (const KillPoint& point : points) {
        const pid_t pid = Start(run);
        std::this_thread::sleep_for(std::chrono::duration<double>(whole) * point.fraction);
        kill(pid, SIGKILL);
        Wait(pid);
        ++figures.trials;

        // What is on disk against what the journal names.
        const auto killedAt = SnapshotOf(top);
        std::size_t records = 0;
        const std::set<std::string> recorded = RecordedNewPaths(journal, records);
        long renamed = 0;
        for (const auto& [path, inode] : killedAt) {
            if (original.count(path) != 0) continue;
            ++renamed;
            if (recorded.count(path) == 0) ++figures.renamesWithoutRecord;
        }
        figures.renamedAtKill.push_back(renamed);
        ++figures.recordsAhead[static_cast<long>(records) - renamed];
        if (renamed == 0) {
            ++figures.beforeFirstRename;
        } else if (renamed < renamable) {
            ++figures.duringRenames;
        } else {
            ++figures.afterLastRename;
        }

        // Nothing recorded means nothing to undo (or no journal at all).
        const int status = Wait(Start({"--undo=" + journal}));
        EXPECT_TRUE(status == 0 || (records == 0 && renamed == 0)) << "undo status " << status;
        if (SnapshotOf(top) != original) {
            ++figures.notRestored;
            ADD_FAILURE() << "killed at " << point.fraction << " of the run (seed " << point.seed << ") on " << place
                          << ": not every file is back";
            return;
        }
        std::remove(journal.c_str());
    }
    for (const std::string& file : names) EXPECT_EQ(tree->Read(file), file);

    EXPECT_EQ(figures.renamesWithoutRecord, 0);
    EXPECT_EQ(figures.notRestored, 0);
    std::string ahead;
    for (const auto& [count, kills] : figures.recordsAhead) {
        ahead += " " + std::to_string(count) + ":" + std::to_string(kills);
    }
    std::printf("kill trial on %s: %ld files, whole run %.3f s, its undo %.3f s\n"
                "  %d kills: %d before the first rename, %d during the renames, %d after the last\n"
                "  files renamed at the kill, median (range): %s\n"
                "  records beyond the renames made (count:kills):%s\n"
                "  renames without a record: %d; kills after which the undo left a file not back: %d\n",
                place.c_str(), renamable, std::chrono::duration<double>(whole).count(),
                std::chrono::duration<double>(undoTime).count(), figures.trials, figures.beforeFirstRename,
                figures.duringRenames, figures.afterLastRename, Median(figures.renamedAtKill).c_str(), ahead.c_str(),
                figures.renamesWithoutRecord, figures.notRestored);
}

TEST(KillTrial, AfterAKillAtAnyPointTheUndoGivesEveryFileItsOwnNameAndTouchesNothingElse) {
    const long files = Parameter("KADRIX_KILL_FILES", 2000);
    const long trials = Parameter("KADRIX_KILL_TRIALS", 4);
    const long chosen = Parameter("KADRIX_KILL_SEED", -1);
    std::vector<std::uint64_t> seeds;
    if (chosen >= 0) {
        seeds.push_back(static_cast<std::uint64_t>(chosen));
    } else {
        seeds.assign(std::begin(kFixedSeeds), std::end(kFixedSeeds));
        seeds.push_back(std::random_device()());
    }
    std::string shown;
    for (const std::uint64_t seed : seeds) shown += " " + std::to_string(seed);
    std::printf("kill trial seeds%s (KADRIX_KILL_SEED=N repeats seed N alone)\n", shown.c_str());
    const std::vector<KillPoint> points = KillPoints(seeds, trials);
    for (const std::string& place : Places()) {
        Trial(place, files, points);
        if (HasFailure()) break;
    }
}

}  // namespace
