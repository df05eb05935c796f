/*
 * Runs the program as a child process over 3000 photos while one or more of its standard streams
 * are closed, full or cut off, and checks that the files are renamed and logged in full all the
 * same. A table gives each case the expected error of the failing write and hooks that act in the
 * child, before its start or after it. The loop builds a new tree and pipe for every case, starts
 * the child, waits for it and compares status, names, log and messages.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "ProgramRun.h"
#include "TempTree.h"

namespace {

// A protocol of about 117 KB: more than the program's output buffer and a
// small pipe hold together, so a pipe's writer must block before the end.
constexpr int kFiles = 3000;

std::string Incomplete(int error) {
    return "kadrix-cli: the protocol could not be written in full to standard output: " +
           std::string(std::strerror(error)) + "\n";
}

TEST(CliOutput, OutputThatGoesAwayEndsTheProtocolNeverTheRun) {
    struct Case {
        std::string what;
        int error;        // of the failing write; 0 when the protocol is written in full
        bool errorShown;  // standard error is open, into a file
        std::function<void(SmallPipe&)> inChild;
        std::function<void(SmallPipe&)> beforeStart;
        std::function<void(SmallPipe&, const std::string& log)> afterStart;
    };
    const auto toPipe = [](SmallPipe& p) { dup2(p.ends[1], STDOUT_FILENO); };
    const std::vector<Case> cases = {
        {"standard output closed", EBADF, true, [](SmallPipe&) { close(STDOUT_FILENO); }, {}, {}},
        {"all three closed", EBADF, false,
         [](SmallPipe&) {
             close(STDIN_FILENO);
             close(STDOUT_FILENO);
             close(STDERR_FILENO);
         },
         {}, {}},
        {"standard error closed", 0, false, [](SmallPipe&) { close(STDERR_FILENO); }, {}, {}},
        {"standard output on a full disk", ENOSPC, true,
         [](SmallPipe&) { Redirect(STDOUT_FILENO, "/dev/full", O_WRONLY); }, {}, {}},
        {"a pipe nobody reads", EPIPE, true, toPipe, [](SmallPipe& p) { p.Close(0); }, {}},
        {"a reader that leaves after the first line", EPIPE, true, toPipe, {},
         [](SmallPipe& p, const std::string& log) {
             // Getting this line proves that the program is already writing when its reader goes;
             // the protocol is too long to have been handed over whole by then.
             EXPECT_EQ(p.ReadLine(), "LOGFILE: " + log);
             p.Close(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        const Photos photos(tree, "photos", kFiles);
        const std::string log = tree.Path("run.log");
        const std::string out = tree.Path("out");
        const std::string err = tree.Path("err");
        SmallPipe pipe;
        if (c.beforeStart) c.beforeStart(pipe);
        const pid_t child = StartProgram({"-N", "x", "--log=" + log, photos.path}, [&] {
            Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            Redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
            Redirect(STDERR_FILENO, err, O_WRONLY | O_CREAT | O_TRUNC);
            // Comes last, so that the case's own stream replaces the file just set up for it.
            c.inChild(pipe);
        });
        // The child has its own copy of the write end; while the parent's stayed open, a read here
        // would not end if the child died early.
        pipe.Close(1);
        if (c.afterStart) c.afterStart(pipe, log);
        const int status = WaitForProgram(child);

        EXPECT_EQ(status, c.error != 0 ? 1 : 0);
        EXPECT_TRUE(SameNames(tree.Names("photos"), photos.NamesAfter(kFiles)));
        // Nothing but the log in the log: no protocol, no message.
        EXPECT_TRUE(SameText(WithoutTimes(tree.Read("run.log")), photos.Log(kFiles)));
        if (c.errorShown) {
            EXPECT_EQ(tree.Read("err"), (c.error != 0 ? Incomplete(c.error) : "") + "SCAN COMPLETED!\n");
        }
        if (c.error == 0) {
            // Of these cases, the one with standard error closed leaves a whole protocol to
            // compare.
            EXPECT_TRUE(SameText(tree.Read("out"), photos.Protocol(log, kFiles)));
        }
    }
}

}  // namespace
