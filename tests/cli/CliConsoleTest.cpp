#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"
#include "TempTree.h"

namespace {

// Ctrl+C while the program waits for a slow reader of its protocol: a pipe
// that is full holds the program in the middle of its run, after a rename,
// so the signal comes between two files for certain.
TEST(CliConsole, CtrlCStopsTheRunAfterAFileWithTheSummaryAndTheLogsEnd) {
    constexpr int kFiles = 4000;  // a protocol of 156 KB, more than the output buffer and the pipe hold
    TempTree tree;
    const Photos photos(tree, "photos", kFiles);
    const std::string log = tree.Path("run.log");
    const std::string err = tree.Path("err");
    SmallPipe pipe;
    const pid_t child = StartProgram({"-N", "x", "--log=" + log, photos.path}, [&] {
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        dup2(pipe.ends[1], STDOUT_FILENO);
        Redirect(STDERR_FILENO, err, O_WRONLY | O_CREAT | O_TRUNC);
    });
    pipe.Close(1);
    const bool full = pipe.WaitUntilFull();
    EXPECT_TRUE(full) << "the program never filled the pipe";
    kill(child, SIGINT);
    const std::string out = pipe.ReadAll();
    const int status = WaitForProgram(child);

    EXPECT_EQ(status, 2);
    EXPECT_EQ(tree.Read("err"), "SCAN CANCELED!\n");
    const int renamed = CountOccurrences(tree.Read("run.log"), " - DONE:  ");
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, kFiles);
    EXPECT_TRUE(SameNames(tree.Names("photos"), photos.NamesAfter(renamed)));
    EXPECT_TRUE(SameText(WithoutTimes(tree.Read("run.log")), photos.Log(renamed)));
    EXPECT_TRUE(SameText(out, photos.Protocol(log, renamed)));
}

struct TerminalRun {
    int status;
    std::string terminal;  // every byte the terminal received
};

// The program with standard error, and on request standard output, on a
// terminal of this width.
TerminalRun RunOnTerminal(const std::vector<std::string>& args, int columns, bool outputToo, const std::string& out) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "no terminal";
        return {-1, ""};
    }
    const pid_t child = StartProgram(args, [&] {
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        if (outputToo) {
            dup2(slave, STDOUT_FILENO);
        } else {
            Redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
        }
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
    });
    close(slave);
    TerminalRun run{0, ""};
    char chunk[4096];
    // The terminal reports an error once the program has closed its side.
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) run.terminal.append(chunk, static_cast<std::size_t>(n));
    close(master);
    run.status = WaitForProgram(child);
    return run;
}

constexpr std::string_view kFrameStart = "\rScanning... ";

// The texts the progress line was drawn with, and the terminal without them
// and without the blanks that cleared them.
std::vector<std::string> Frames(const std::string& terminal) {
    std::vector<std::string> frames;
    for (std::size_t at = terminal.find(kFrameStart); at != std::string::npos; at = terminal.find(kFrameStart, at + 1)) {
        frames.push_back(terminal.substr(at + 1, terminal.find_first_of("\r\n", at + 1) - at - 1));
    }
    return frames;
}

std::string WithoutProgressLine(const std::string& terminal) {
    std::string rest;
    for (std::size_t at = 0; at < terminal.size();) {
        if (terminal.compare(at, kFrameStart.size(), kFrameStart) == 0) {
            at = std::min(terminal.find_first_of("\r\n", at + 1), terminal.size());
            continue;
        }
        const std::size_t blanksEnd = terminal.find_first_not_of(' ', at + 1);
        if (terminal[at] == '\r' && blanksEnd != std::string::npos && blanksEnd > at + 1 && terminal[blanksEnd] == '\r') {
            at = blanksEnd + 1;
            continue;
        }
        rest += terminal[at++];
    }
    return rest;
}

std::string WithLineBreaksOfTheTerminal(const std::string& text) {
    std::string terminal;
    for (const char c : text) terminal += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return terminal;
}

TEST(CliConsole, ProgressLineOnATerminalIsRedrawnInPlaceAndClearedAtTheEnd) {
    TempTree tree;
    const Photos photos(tree, "photos-of-a-long-summer-by-the-sea", 20);
    const std::string out = tree.Path("out");
    const TerminalRun run = RunOnTerminal({"-N", "x", photos.path}, 50, false, out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(photos.NamesAfter(20), tree.Names("photos-of-a-long-summer-by-the-sea"));

    // Frames of at most 49 columns, ending in the directory's tail; a line
    // of blanks over the widest; then the status line.
    const std::vector<std::string> frames = Frames(run.terminal);
    ASSERT_FALSE(frames.empty()) << testing::PrintToString(run.terminal);
    EXPECT_EQ(frames.front(), "Scanning... 0 files, ...-a-long-summer-by-the-sea");
    std::size_t widest = 0;
    for (const std::string& frame : frames) {
        EXPECT_LE(frame.size(), 49u) << frame;
        const std::string text = frame.substr(0, frame.find_last_not_of(' ') + 1);
        const std::size_t digitsEnd = text.find_first_not_of("0123456789", 12);
        const std::string_view files = " files, ...";
        const std::string_view tail = "-by-the-sea";
        EXPECT_TRUE(digitsEnd > 12 && text.compare(digitsEnd, files.size(), files) == 0 && text.size() >= tail.size() &&
                    text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            << frame;
        widest = std::max(widest, frame.size());
    }
    const std::string end = "\r" + std::string(widest, ' ') + "\rSCAN COMPLETED!\r\n";
    ASSERT_GE(run.terminal.size(), end.size());
    EXPECT_EQ(run.terminal.substr(run.terminal.size() - end.size()), end) << testing::PrintToString(run.terminal);
    EXPECT_EQ(WithoutProgressLine(run.terminal), "SCAN COMPLETED!\r\n");
    // Standard output is a file: the protocol alone.
    const std::string protocol = tree.Read("out");
    EXPECT_EQ(protocol.find('\r'), std::string::npos);
    EXPECT_EQ(CountOccurrences(protocol, " - DONE:  "), 20);
}

// The protocol, 8 KB of it, reaches the terminal in batches while the
// progress line is shown.
TEST(CliConsole, ProtocolOnTheSameTerminalScrollsAboveTheProgressLine) {
    TempTree tree;
    const Photos photos(tree, "photos", 200);
    const TerminalRun run = RunOnTerminal({"-N", "x", photos.path}, 200, true, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(SameNames(tree.Names("photos"), photos.NamesAfter(200)));
    ASSERT_FALSE(Frames(run.terminal).empty()) << testing::PrintToString(run.terminal);

    // Without the progress line and the blanks that clear it, the terminal
    // shows the protocol and the status line, no character of them covered.
    EXPECT_TRUE(SameText(WithoutProgressLine(run.terminal), WithLineBreaksOfTheTerminal(photos.Protocol("", 200) + "SCAN COMPLETED!\n")));
}

// An undo's progress line says that it undoes, and how far through the
// journal's records it is.
TEST(CliConsole, AnUndosProgressLineSaysUndoing) {
    TempTree tree;
    const Photos photos(tree, "photos", 20);
    ASSERT_EQ(RunOnTerminal({"-N", "x", photos.path}, 80, false, tree.Path("out")).status, 0);
    ASSERT_EQ(tree.Names("photos"), photos.NamesAfter(20));

    const TerminalRun run = RunOnTerminal({"--undo"}, 80, false, tree.Path("out"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(tree.Names("photos"), photos.NamesAfter(0));
    EXPECT_EQ(run.terminal.find("Scanning..."), std::string::npos) << testing::PrintToString(run.terminal);
    EXPECT_NE(run.terminal.find("\rUndoing... 1 of 20 records, " + photos.path), std::string::npos)
        << testing::PrintToString(run.terminal);
}

}  // namespace
