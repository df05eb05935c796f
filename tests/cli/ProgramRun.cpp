/*
 * Starts the command line program in a child process, drains its pipes, and builds the texts and
 * file names a run is compared with. A test passes StartProgram a function that puts the child's
 * descriptors in place, reads through a SmallPipe and then waits for the exit status. Photos works
 * out the expected names, protocol and log from the number of files and the number renamed. A real
 * log goes through WithoutTimes before it can match Photos::Log.
 */
#include "ProgramRun.h"

#include "Format.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <string_view>

pid_t StartProgram(const std::vector<std::string>& args, const std::function<void()>& arrange) {
    std::vector<char*> argv{const_cast<char*>(KADRIX_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Output still buffered here would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A signal that is ignored stays ignored across exec, so the defaults are put back here.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        arrange();
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers inherited from the test process.
        _exit(127);
    }
    return child;
}

int WaitForProgram(pid_t child) {
    int status = 0;
    // A failed fork hands over -1, and waitpid would take 0 or -1 as a request to wait for other
    // children.
    if (child <= 0 || waitpid(child, &status, 0) != child) return -1;
    // SIGINT (2) gives 130 and SIGPIPE (13) gives 141, as in a shell.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Redirect(int fd, const std::string& path, int flags) {
    const int opened = open(path.c_str(), flags, 0644);
    if (opened < 0 || dup2(opened, fd) < 0) _exit(126);
    // open may return fd itself if that number was free; closing it then would undo the
    // redirection.
    if (opened != fd) close(opened);
}

SmallPipe::SmallPipe() {
    if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
    // The kernel may round the size up, so WaitUntilFull asks for the real capacity.
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
}

SmallPipe::~SmallPipe() {
    Close(0);
    Close(1);
}

void SmallPipe::Close(int end) {
    if (ends[end] >= 0) close(ends[end]);
    // With -1 stored, a second Close does nothing, even if the number has since gone to another
    // descriptor.
    ends[end] = -1;
}

// Reads byte by byte so that whatever follows the line break stays in the pipe for the next
// reader. At the end of input it returns what it has so far.
std::string SmallPipe::ReadLine() {
    std::string line;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Ends when every write end is closed, so the caller has to close its own ends[1] first or this
// blocks.
std::string SmallPipe::ReadAll() {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

bool SmallPipe::WaitUntilFull() {
    const int capacity = fcntl(ends[0], F_GETPIPE_SZ);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        int held = 0;
        if (capacity <= 0 || ioctl(ends[0], FIONREAD, &held) != 0) return false;
        if (held >= capacity) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Photos::Photos(TempTree& tree, const std::string& directory, int count_) : path(tree.Path(directory)), count(count_) {
    tree.Directory(directory);
    for (int i = 0; i < count; ++i) tree.File(directory + "/" + Format("f%04d.jpg", i));
}

// The result is in ascending order: with count 4 and renamed 2 it is f0002.jpg, f0003.jpg,
// x00000.jpg, x00001.jpg.
std::vector<std::string> Photos::NamesAfter(int renamed) const {
    std::vector<std::string> names;
    for (int i = renamed; i < count; ++i) names.push_back(Format("f%04d.jpg", i));
    for (int i = 0; i < renamed; ++i) names.push_back(Format("x%05d.jpg", i));
    return names;
}

std::string Photos::ResultLines(int renamed) const {
    std::string lines;
    for (int i = 0; i < renamed; ++i) {
        lines += Format("\t%04d - DONE:  ", i) + Format("f%04d.jpg -> ", i) + Format("x%05d.jpg\n", i);
    }
    return lines;
}

std::string Photos::Protocol(const std::string& log, int renamed) const {
    return (log.empty() ? "" : "LOGFILE: " + log + "\n") + "\nPATH: " + path + "\nSTART: 00000\n\n" + ResultLines(renamed) +
           "\nEXAMINED PATHS: 0\nRENAMABLE FILES: " + std::to_string(count) +
           "\nRENAMED FILES: " + std::to_string(renamed) + "\n";
}

// Unlike the protocol, the log pads its totals to four places: 7 is written as three spaces and
// the digit.
std::string Photos::Log(int renamed) const {
    return "-------------------------------- START TIME ----------\nPATH: " + path + "\nSTART: 00000\n\n" +
           ResultLines(renamed) + Format("\nRENAMABLE FILES: %4d\n", count) +
           Format("RENAMED FILES:     %4d\n", renamed) +
           "-------------------------------- END TIME ----------\n\n";
}

std::string WithoutTimes(const std::string& log) {
    // "18.12.2026, 09:05:07": a 0 stands for a digit.
    constexpr std::string_view kShape = "00.00.0000, 00:00:00";
    auto isTime = [&](std::size_t at) {
        if (at + kShape.size() > log.size()) return false;
        for (std::size_t i = 0; i < kShape.size(); ++i) {
            const char c = log[at + i];
            if (kShape[i] == '0' ? (c < '0' || c > '9') : c != kShape[i]) return false;
        }
        return true;
    };
    std::string text;
    for (std::size_t at = 0; at < log.size();) {
        if (isTime(at)) {
            text += "TIME";
            at += kShape.size();
        } else {
            text += log[at++];
        }
    }
    return text;
}

testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    int line = 1;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at++] == '\n') ++line;
    }
    // Looks for the last line break before the difference. For "ab\ncd" against "ab\ncx", at is 4,
    // the break is found at 2 and both excerpts start at 3.
    const std::size_t lineStart = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    // from is at most at, which is within both texts, so substr cannot throw.
    auto excerpt = [from](const std::string& text) { return testing::PrintToString(text.substr(from, 120)); };
    return testing::AssertionFailure() << "the texts part in line " << line << " (of " << CountOccurrences(actual, "\n")
                                       << " and " << CountOccurrences(expected, "\n") << " lines)\n  actual:   "
                                       << excerpt(actual) << "\n  expected: " << excerpt(expected);
}

testing::AssertionResult SameNames(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    auto join = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += name + "\n";
        return text;
    };
    return SameText(join(actual), join(expected));
}

int CountOccurrences(const std::string& text, const std::string& what) {
    int count = 0;
    // Goes on behind the whole match, so overlaps do not count: "aa" is in "aaaa" twice.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}
