#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Cli.h"
#include "CliTexts.h"
#include "Format.h"
#include "PosixClock.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"
#include "Utf8Length.h"

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { g_interrupted.store(true, std::memory_order_relaxed); }

std::string AbsolutePath(const std::string& directory) {
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string path(real);
    std::free(real);
    return path;
}

// A closed standard descriptor is the first one the next open takes: the log
// would become standard output. Each closed one is opened on /dev/null the
// wrong way round, so that using it still fails as it would have.
bool OccupyStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened == -1) return false;
        if (opened != fd) {
            // Only when something else opened a descriptor meanwhile.
            if (dup2(opened, fd) == -1) return false;
            close(opened);
        }
    }
    return true;
}

// Ctrl+C stops the run after the file being renamed. Calls interrupted by it
// go on, so that no write to the protocol or the log is cut short. A shell
// that started the program with SIGINT ignored keeps it so.
void CatchInterrupt() {
    struct sigaction previous{};
    if (sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

int ErrorColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

long long CoarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!OccupyStandardDescriptors()) {
        std::fprintf(stderr, "%s\n", Format(clitexts::kNullDeviceNotOpened, std::strerror(errno)).c_str());
        return kExitCancelled;
    }
    // A reader that goes away ends the protocol, not the run.
    signal(SIGPIPE, SIG_IGN);
    CatchInterrupt();

    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);

    CliConsole console;
    console.interrupted = &g_interrupted;
    if (isatty(STDERR_FILENO)) {
        console.errorColumns = ErrorColumns;
        console.milliseconds = CoarseMilliseconds;
    }
    console.outputIsTerminal = isatty(STDOUT_FILENO);

    PosixFileSystem fileSystem;
    PosixClock clock;
    const EarlierJournalsAsToday earlierJournals;
    PosixJournalStore journals;
    CliPlatform platform{fileSystem, earlierJournals, clock, {kPosixPathRules, Utf8Length, AbsolutePath}, console,
                         &journals};
    FileOutput out(stdout);
    FileOutput err(stderr);
    return RunCli(argc, argv, platform, {stdin, out, err});
}
