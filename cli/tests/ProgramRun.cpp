/*
 * Runs the command-line program as a child process and works out the texts and file names a run
 * should leave behind. StartProgram forks and executes it, and the pid it returns goes to
 * WaitForProgram, which turns the end of the process into one number. Photos fills a directory
 * with numbered files and builds the expected names, protocol and log for a given number of
 * renames. SameText and SameNames compare these with what was found, WithoutTimes having first
 * replaced the timestamps.
 */
#include "ProgramRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

namespace {

std::string Numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& args, const std::function<void()>& arrange) {
    std::vector<char*> argv{const_cast<char*>(KADRIX_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Empties the parent's stream buffers, so that the child does not inherit pending text that a
    // flush in arrange would write a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored across execv, so both are reset. This comes before
        // arrange, which can still choose otherwise.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        arrange();
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves without running the exit handlers copied
        // from the parent.
        _exit(127);
    }
    return child;
}

int WaitForProgram(pid_t child) {
    int status = 0;
    // A failed fork gives -1, which waitpid would take as any child.
    if (child <= 0 || waitpid(child, &status, 0) != child) return -1;
    // Death by SIGINT, signal 2, gives 130, as a shell reports it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Photos::Photos(TempTree& tree, const std::string& directory, int count_) : path(tree.Path(directory)), count(count_) {
    tree.Directory(directory);
    for (int i = 0; i < count; ++i) tree.File(directory + "/" + Numbered("f%04d.jpg", i));
}

// The order matters to SameNames: with count 3 and renamed 1 it is f0001.jpg, f0002.jpg,
// x00000.jpg.
std::vector<std::string> Photos::NamesAfter(int renamed) const {
    std::vector<std::string> names;
    for (int i = renamed; i < count; ++i) names.push_back(Numbered("f%04d.jpg", i));
    for (int i = 0; i < renamed; ++i) names.push_back(Numbered("x%05d.jpg", i));
    return names;
}

std::string Photos::ResultLines(int renamed) const {
    std::string lines;
    for (int i = 0; i < renamed; ++i) {
        lines += Numbered("\t%04d - DONE:  ", i) + Numbered("f%04d.jpg -> ", i) + Numbered("x%05d.jpg\n", i);
    }
    return lines;
}

std::string Photos::Protocol(const std::string& log, int renamed) const {
    return "LOGFILE: " + log + "\n\nPATH: " + path + "\nSTART: 00000\n\n" + ResultLines(renamed) +
           "\nEXAMINED PATHS: 0\nRENAMABLE FILES: " + std::to_string(count) +
           "\nRENAMED FILES: " + std::to_string(renamed) + "\n";
}

std::string Photos::Log(int renamed) const {
    return "-------------------------------- START TIME ----------\nPATH: " + path + "\nSTART: 00000\n\n" +
           ResultLines(renamed) + Numbered("\nRENAMABLE FILES: %4d\n", count) +
           Numbered("RENAMED FILES:     %4d\n", renamed) +
           "-------------------------------- END TIME ----------\n\n";
}

std::string WithoutTimes(const std::string& log) {
    static const std::regex time(R"(\d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d)");
    return std::regex_replace(log, time, "TIME");
}

testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    int line = 1;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at++] == '\n') ++line;
    }
    // Searching from at - 1 passes over a line break at the difference itself. For "a\nbc" against
    // "a\nbd", at is 3, the break is found at 1 and the excerpts start at 2.
    const std::size_t lineStart = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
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
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}
