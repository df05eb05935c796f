/*
 * Starts the built program as a process of its own, with real streams and the real clock, and
 * checks what it prints, logs, renames and returns. One test goes through the shell, with the
 * output kept in files of the tree; the other talks to the running program through two pipes, so
 * that it can change the tree while the program waits for an answer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ProgramRun.h"
#include "TempTree.h"

namespace {

// The program itself, with its own streams, file system and clock; its
// journals go into the tree.
int RunProgram(const std::string& arguments, const TempTree& tree) {
    // The single quotes keep each path one word for the shell, so a path must not hold a single
    // quote itself. Every call truncates "out" and "err", so a check sees the latest run alone.
    const std::string command = "XDG_STATE_HOME='" + tree.Path("state") + "' '" + KADRIX_CLI + "' " + arguments +
                                " </dev/null >'" + tree.Path("out") + "' 2>'" + tree.Path("err") + "'";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

TEST(CliProgram, RunsWithItsStreamsAndTheClockAndExitsWithTheStatus) {
    TempTree tree;
    tree.Directory("Urlaub");
    tree.File("Urlaub/a.jpg");
    // The date is taken on both sides of the run, because midnight may pass in between; the log
    // may then begin with either.
    const std::string before = Today();
    EXPECT_EQ(RunProgram("--log='" + tree.Path("log") + "' '" + tree.Path("Urlaub") + "'", tree), 0);
    const std::string after = Today();

    EXPECT_EQ(tree.Names("Urlaub"), std::vector<std::string>{"Urlaub00000.jpg"});
    EXPECT_EQ(tree.Read("err"), "SCAN COMPLETED!\n");
    const std::string out = tree.Read("out");
    EXPECT_NE(out.find("\t0000 - DONE:  a.jpg -> Urlaub00000.jpg\n"), std::string::npos) << out;
    const std::string log = tree.Read("log");
    const std::string start = "-------------------------------- START ";
    EXPECT_TRUE(log.rfind(start + before + ", ", 0) == 0 || log.rfind(start + after + ", ", 0) == 0) << log;

    EXPECT_EQ(RunProgram("--start=-1 '" + tree.Path("Urlaub") + "'", tree), 2);
    EXPECT_EQ(tree.Read("err"), "kadrix-cli: option '--start' takes a NUMBER from 0 to 2000000000, not '-1'\n");
    EXPECT_EQ(tree.Read("out"), "");

    EXPECT_EQ(RunProgram("--version", tree), 0);
    EXPECT_EQ(tree.Read("out"), "kadrix-cli 1.0.0.1\n");
}

// Held at its question for the top, a run sees a subdirectory exchanged with
// one outside its tree: the outside one's files stay as they are.
TEST(CliProgram, ASubdirectoryExchangedWhileTheRunAsksIsNotEntered) {
    TempTree tree;
    tree.Directory("top");
    tree.File("top/a.jpg");
    tree.Directory("top/sub");
    tree.File("top/sub/b.jpg");
    tree.Directory("outside");
    tree.File("outside/c.jpg", "not ours");
    SmallPipe input;
    SmallPipe messages;
    const pid_t child = StartProgram({"-a", "-r", "-N", "x", tree.Path("top")}, [&] {
        setenv("XDG_STATE_HOME", tree.Path("state").c_str(), 1);
        dup2(input.ends[0], STDIN_FILENO);
        Redirect(STDOUT_FILENO, tree.Path("out"), O_WRONLY | O_CREAT | O_TRUNC);
        dup2(messages.ends[1], STDERR_FILENO);
    });
    input.Close(0);
    messages.Close(1);
    // The question's last line; it has seven.
    std::string asked;
    // Should the line never come, the text gathered still grows by a character or more each round,
    // and the bound below ends the test.
    for (std::string line; (line = messages.ReadLine()) != "Dateien: 1";) {
        asked += line + '\n';
        ASSERT_LT(asked.size(), 400u) << asked;
    }
    // The program is blocked on its answer, so the exchange falls between the question and the
    // entry into the subdirectory. RENAME_EXCHANGE swaps both names in one step, so neither is
    // ever missing.
    ASSERT_EQ(renameat2(AT_FDCWD, tree.Path("top/sub").c_str(), AT_FDCWD, tree.Path("outside").c_str(),
                        RENAME_EXCHANGE),
              0);
    // Yes to the top, and to a question for the subdirectory, which must not come.
    ASSERT_EQ(write(input.ends[1], "y\ny\n", 4), 4);
    // A further question would then meet the end of input instead of waiting for good.
    input.Close(1);
    // Read to the end before waiting for the child, which could otherwise block on a full pipe and
    // never exit.
    const std::string err = messages.ReadAll();

    EXPECT_EQ(WaitForProgram(child), 1);
    EXPECT_EQ(tree.Names("top"), (std::vector<std::string>{"sub", "x00000.jpg"}));
    EXPECT_EQ(tree.Names("top/sub"), std::vector<std::string>{"c.jpg"});
    EXPECT_EQ(tree.Read("top/sub/c.jpg"), "not ours");
    EXPECT_EQ(tree.Names("outside"), std::vector<std::string>{"b.jpg"});
    // The whole rest of the messages is compared, so a question asked for the subdirectory would
    // fail here.
    EXPECT_EQ(err, "kadrix-cli: could not rename 'c.jpg' to 'x00000.jpg' in '" + tree.Path("top/sub") +
                       "': Directory gone or replaced\nSCAN COMPLETED!\n");
    const std::string out = tree.Read("out");
    EXPECT_NE(out.find("\nPATH: " + tree.Path("top/sub") + "\nSTART: 00000\n\n\t0000 - ERROR:  c.jpg -> x00000.jpg\n"),
              std::string::npos)
        << out;
}

}  // namespace
