#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "TempTree.h"

// kadrix-cli itself in a child process, with SIGPIPE and SIGINT as a shell
// leaves them. arrange runs in the child just before the program starts and
// sets up its descriptors. Returns the child's id.
pid_t StartProgram(const std::vector<std::string>& args, const std::function<void()>& arrange);

// The child's exit status, or 128 plus the signal that ended it.
int WaitForProgram(pid_t child);

// Opens path on fd in the child; ends the child when it cannot.
void Redirect(int fd, const std::string& path, int flags);

// A pipe that holds one page, so that its writer blocks early. Both ends are
// closed on exec; a child takes one by duplicating it.
struct SmallPipe {
    SmallPipe();
    ~SmallPipe();
    SmallPipe(const SmallPipe&) = delete;
    SmallPipe& operator=(const SmallPipe&) = delete;

    void Close(int end);
    std::string ReadLine();
    std::string ReadAll();
    // Waits until the pipe holds all it can; false when it does not within a minute.
    bool WaitUntilFull();

    int ends[2] = {-1, -1};
};

// A directory of the tree with files f0000.jpg, f0001.jpg, ... and what a
// run with "-N x" and a log makes of them.
struct Photos {
    Photos(TempTree& tree, const std::string& directory, int count);

    // The names on disk once the first renamed files have their new names.
    std::vector<std::string> NamesAfter(int renamed) const;
    // The result lines of the first renamed files, each with its line break.
    std::string ResultLines(int renamed) const;
    // The protocol on standard output (log empty: a run without one), and
    // the log with its times left out (see WithoutTimes).
    std::string Protocol(const std::string& log, int renamed) const;
    std::string Log(int renamed) const;

    std::string path;
    int count;
};

// The log with each date and time replaced by "TIME".
std::string WithoutTimes(const std::string& log);

// Equal texts, or the first line where they part, so that a long protocol
// does not flood the report.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected);
testing::AssertionResult SameNames(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

int CountOccurrences(const std::string& text, const std::string& what);
