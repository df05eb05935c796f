/*
 * Runs the shared JournalStoreContract suite on PosixJournalStore and adds tests for what is
 * particular to POSIX. The fixture gives the contract its platform's part: a store on a chosen
 * directory, raw access to bytes, a look at locks from outside, paths that are no regular files,
 * and a bounded attempt at an open. The other tests steer the store through XDG_STATE_HOME and
 * HOME. Those belong to the whole process, so EnvironmentScope has to set them before the store is
 * asked and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "JournalStoreContract.h"
#include "PosixJournalStore.h"
#include "TempTree.h"

// The journal store on POSIX: the contract every store keeps, and where the
// user's journals lie, for whom, and how a journal file tells itself.
namespace {

// The contract's fixture: real files in a temporary tree.
class PosixStorePlatform : public testing::Test {
protected:
    std::unique_ptr<IJournalStore> MakeStore(const std::string& directory) {
        return std::make_unique<PosixJournalStore>(directory);
    }
    std::string Path(const std::string& relative) const { return m_tree.Path(relative); }
    void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        EXPECT_TRUE(out.good()) << path;
    }
    // A missing file and an empty one both come back as an empty string, so this alone cannot show
    // that a file exists.
    std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool LockedByAWriter(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        // Only an exclusive lock refuses a shared request, and only EWOULDBLOCK counts as that
        // refusal; another error reads as not locked.
        const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(fd);
        return locked;
    }
    // Paths are already std::string here, so there is nothing to convert.
    static std::string AsText(const std::string& text) { return text; }
    // Makes the FIFO and the directory when called, so it can be used once per test: a second
    // mkfifo on the same path would fail.
    std::vector<std::string> NoRegularFiles() {
        m_tree.Directory("dir");
        EXPECT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
        return {Path("fifo"), Path("dir"), "/dev/zero", "/dev/null"};
    }
    // In a child process that ends itself after five seconds: an open that
    // waits must not hang the tests.
    Opening Try(const std::function<bool()>& open) {
        // The child's exit code carries the answer: 1 becomes Opened, 0 becomes Refused. A child
        // killed by the alarm has no exit code and becomes Waited, as does a fork that failed.
        const pid_t child = fork();
        if (child == 0) {
            alarm(5);
            _exit(open() ? 1 : 0);
        }
        int status = 0;
        // The order counts: status means something only once waitpid has returned this child.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Opening::Waited;
        return WEXITSTATUS(status) == 1 ? Opening::Opened : Opening::Refused;
    }

private:
    // googletest builds a new fixture for each test, so no test sees files left by another.
    TempTree m_tree;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, JournalStoreContract, PosixStorePlatform);

// Sets or clears environment variables for one scope and puts them back.
class EnvironmentScope {
public:
    ~EnvironmentScope() {
        for (const auto& [name, value] : m_saved) {
            // An empty optional means the variable did not exist, which is kept apart from one set
            // to an empty text.
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // A null value removes the variable.
    void Set(const std::string& name, const char* value) {
        // Only the first Set of a name saves. With HOME at /a, setting /b and then /c still brings
        // back /a; saving each time would bring back /b.
        if (m_saved.count(name) == 0) {
            const char* old = std::getenv(name.c_str());
            // The text is copied at once, since the pointer getenv returns may not outlast the
            // next setenv.
            m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(PosixJournalStore, LiesWhereTheEnvironmentSaysByTheRulesOfXdg) {
    struct Case {
        const char* xdgStateHome;
        const char* home;
        std::string directory;
    };
    const Case cases[] = {
        {"/var/state", "/home/u", "/var/state/kadrix/journal"},
        {nullptr, "/home/u", "/home/u/.local/state/kadrix/journal"},
        {"", "/home/u", "/home/u/.local/state/kadrix/journal"},
        {"relative/state", "/home/u", "/home/u/.local/state/kadrix/journal"},  // only absolute paths count
    };
    for (const Case& c : cases) {
        // One scope per case, so each case begins with the process's own environment.
        EnvironmentScope environment;
        environment.Set("XDG_STATE_HOME", c.xdgStateHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(PosixJournalStore().Directory(), c.directory);
        // The default constructor and the static function must agree on the place.
        EXPECT_EQ(PosixJournalStore::UserDirectory(), c.directory);
    }
    // Without HOME the user's entry in the password database gives the home.
    EnvironmentScope environment;
    environment.Set("XDG_STATE_HOME", nullptr);
    // With both variables gone, only the password database is left to name a home.
    environment.Set("HOME", nullptr);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(PosixJournalStore::UserDirectory(), std::string(user->pw_dir) + "/.local/state/kadrix/journal");
}

TEST(PosixJournalStore, MakesItsDirectoriesAndFilesForTheUserAlone) {
    TempTree tree;
    EnvironmentScope environment;
    // The directory is named but not made, so Create has to make three levels: state, kadrix and
    // journal.
    environment.Set("XDG_STATE_HOME", tree.Path("state").c_str());
    PosixJournalStore store;
    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> file = store.Create("a.journal", path, taken);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(path, tree.Path("state/kadrix/journal/a.journal"));
    EXPECT_TRUE(file->Close());

    struct stat st;
    for (const char* directory : {"state", "state/kadrix", "state/kadrix/journal"}) {
        ASSERT_EQ(stat(tree.Path(directory).c_str(), &st), 0);
        // The mask drops the file type bits. Directories made with default rights under a common
        // umask of 022 would show 0755 and fail here.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << directory;
    }
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PosixJournalStore, AJournalTellsItsDeviceAndInode) {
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
    // The handle that created the file and one opened later for reading must give the same
    // identity, and the one stat finds by path.
    for (IJournalFile* open : {file.get(), reader.get()}) {
        FileIdentity identity;
        ASSERT_TRUE(open->Identify(identity));
        EXPECT_EQ(identity, expected);
    }
}

}  // namespace
