/*
 * Drives ConsoleHost as a rename or undo would, and compares the exact bytes that reach a
 * simulated terminal: protocol lines, errors, questions and the progress line that is redrawn in
 * place. Clock, terminal width and the sign of Ctrl+C are globals that a test sets, so drawing and
 * interruption happen at chosen moments without waiting. Further tests feed answers from files,
 * from a stream that presses Ctrl+C, and from a pipe, to see how much input a question takes and
 * what it makes of it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleHost.h"
#include "TempTree.h"

namespace {

// Time in milliseconds and width in columns, read by the two plain functions that the console is
// given. The values carry over from test to test, so a test sets those it depends on.
long long g_now = 0;
int g_columns = 80;
long long FakeNow() { return g_now; }
int FakeColumns() { return g_columns; }

// Standard output and standard error on one terminal: two streams, one
// fully buffered and one not, writing to the same place in the order their
// bytes leave them.
class Terminal {
public:
    // Both streams are opened for appending, so each write lands at the end of the file and
    // neither overwrites the other's text.
    Terminal()
        : m_out(std::fopen(m_tree.Path("terminal").c_str(), "a")),
          m_err(std::fopen(m_tree.Path("terminal").c_str(), "a")),
          m_in(std::tmpfile()),
          m_elsewhere(std::tmpfile()) {
        // Standard error is unbuffered, while the output keeps its buffer. A host that did not
        // flush the protocol before a message would therefore show the two in the wrong order.
        std::setvbuf(m_err, nullptr, _IONBF, 0);
    }
    // The files are closed here, before m_tree is destroyed after the body. A test that brings its
    // own input closes that itself.
    ~Terminal() {
        std::fclose(m_out);
        std::fclose(m_err);
        std::fclose(m_in);
        std::fclose(m_elsewhere);
    }
    ITextOutput& Out() { return m_outText; }
    ITextOutput& Err() { return m_errText; }
    std::FILE* In() const { return m_in; }
    // Standard output when it is not the terminal.
    ITextOutput& Elsewhere() { return m_elsewhereText; }
    // Shows only what has left the buffers, so tests with protocol lines call Finish first.
    std::string Text() const { return m_tree.Read("terminal"); }

private:
    // Must stay the first member, since the paths of the streams are taken from it; likewise the
    // FileOutput members must follow the streams they wrap.
    TempTree m_tree;
    std::FILE* m_out;
    std::FILE* m_err;
    std::FILE* m_in;
    std::FILE* m_elsewhere;
    FileOutput m_outText{m_out};
    FileOutput m_errText{m_err};
    FileOutput m_elsewhereText{m_elsewhere};
};

// Turns the progress line on with the fake clock and width. The argument says whether the protocol
// goes to the same terminal and so has to make way for that line.
CliConsole ProgressConsole(bool outputIsTerminal) {
    CliConsole console;
    console.errorColumns = FakeColumns;
    console.milliseconds = FakeNow;
    console.outputIsTerminal = outputIsTerminal;
    return console;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

TEST(ConsoleHost, ExplainsEachErrorInOneLineAfterTheProtocolSoFar) {
    Terminal terminal;
    ConsoleHost host(terminal.In(), terminal.Out(), terminal.Err());
    host.AppendLine("\t0001 - ERROR:  a.jpg -> x00001.jpg", true);
    host.ExplainError("/home/u/Fotos", "a.jpg", "x00001.jpg", "Permission denied");
    // The name holds a backslash and an n, not a line break: it arrives already escaped and is
    // printed as it is, so the explanation stays on one line.
    host.AppendLine("\t0002 - ERROR:  b\\n.jpg -> x00002.jpg", true);
    // With an empty reason the line ends after the directory, without a colon.
    host.ExplainError("/home/u/Fotos", "b\\n.jpg", "x00002.jpg", "");
    host.SetStatus("SCAN COMPLETED!");
    host.Finish();
    EXPECT_EQ(terminal.Text(),
              "\t0001 - ERROR:  a.jpg -> x00001.jpg\n"
              "kadrix-cli: could not rename 'a.jpg' to 'x00001.jpg' in '/home/u/Fotos': Permission denied\n"
              "\t0002 - ERROR:  b\\n.jpg -> x00002.jpg\n"
              "kadrix-cli: could not rename 'b\\n.jpg' to 'x00002.jpg' in '/home/u/Fotos'\n"
              "SCAN COMPLETED!\n");
    EXPECT_FALSE(host.ProtocolIncomplete());
}

TEST(ConsoleHost, AProtocolOfManyBlocksKeepsItsOrderAroundMessages) {
    Terminal terminal;
    ConsoleHost host(terminal.In(), terminal.Out(), terminal.Err());
    std::string expected;
    // Sends each line to the host and to the expected text alike, so the comparison covers every
    // line and its place.
    const auto lines = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::string line = "\t" + std::to_string(i) + " - DONE:  img" + std::to_string(i) + ".jpg -> x.jpg";
            host.AppendLine(line, true);
            expected += line + "\n";
        }
    };
    lines(0, 4000);  // more than two blocks of standard output
    // Part of the lines has left the buffer in blocks by now and the rest is still waiting; that
    // rest must come out before this message.
    host.ExplainError("/f", "a.jpg", "x00001.jpg", "Permission denied");
    expected += "kadrix-cli: could not rename 'a.jpg' to 'x00001.jpg' in '/f': Permission denied\n";
    lines(4000, 9000);
    host.SetStatus("SCAN COMPLETED!");
    host.Finish();
    expected += "SCAN COMPLETED!\n";
    EXPECT_EQ(terminal.Text(), expected);
    EXPECT_FALSE(host.ProtocolIncomplete());
}

TEST(ConsoleHost, ProgressLineIsDrawnAtMostTenTimesASecondAndMakesWayForEveryMessage) {
    Terminal terminal;
    g_columns = 80;
    g_now = 1000;
    ConsoleHost host(terminal.In(), terminal.Elsewhere(), terminal.Err(), ProgressConsole(false));
    const std::string first = "Scanning... 0 files, /d";
    const std::string second = "Scanning... 3 files, /d/sub";
    const std::string third = "Scanning... 5 files, /e";
    const std::string fourth = "Scanning... 7 files, /e";
    struct Call {
        long long now;
        long long files;
        const char* directory;
    };
    auto show = [&](const std::vector<Call>& calls) {
        for (const Call& call : calls) {
            g_now = call.now;
            host.ShowProgress({call.files, call.directory});
        }
    };
    // Drawn at 1000, 1100 and 1260. The calls at 1040 and 1099 come less than 100 ms after the
    // first drawing, the one at 1150 only 50 ms after the second.
    show({{1000, 0, "/d"}, {1040, 1, "/d"}, {1099, 2, "/d"}, {1100, 3, "/d/sub"}, {1150, 4, "/d/sub"},
          {1260, 5, "/e"}});
    host.ShowMessage("Der Pfad \"/e/x\" konnte nicht gefunden werden.", "Kadro", BoxKind::Warning);
    // The message does not restart the clock: 1261 is 1 ms after the last drawing and is skipped
    // although the line was erased, while 1360 is exactly 100 ms after it and is drawn.
    show({{1261, 6, "/e"}, {1360, 7, "/e"}});
    host.SetStatus("SCAN COMPLETED!");
    host.Finish();

    // A shorter line is padded to cover the one before: 27 characters, then 23, make 4 blanks.
    // Erasing therefore takes 27 blanks, not 23. After the message the cursor is on a fresh line,
    // so the fourth needs no padding and 23 blanks erase it.
    EXPECT_EQ(terminal.Text(), "\r" + first + "\r" + second + "\r" + third + Blanks(second.size() - third.size()) +
                                   "\r" + Blanks(second.size()) + "\rDer Pfad \"/e/x\" konnte nicht gefunden werden.\n" +
                                   "\r" + fourth + "\r" + Blanks(fourth.size()) + "\rSCAN COMPLETED!\n");
}

// The line takes at most one column less than the terminal has. The full text is 22 + 13 = 35
// characters and fits 36 columns; with 35 columns, 34 remain for the 22, three dots and the last 9
// of the path. Where only the dots would fit the directory is dropped, and at 10 columns the text
// itself is cut to 9.
TEST(ConsoleHost, ProgressLineKeepsWithinTheTerminalAndShowsNoControlCharacter) {
    struct Case {
        int columns;
        std::string directory;
        std::string line;
        // Zero gives the wording of a scan; a known total gives that of an undo.
        long long total = 0;
    };
    const std::vector<Case> cases = {
        {80, "/home/u/Fotos", "Scanning... 12 files, /home/u/Fotos"},
        {0, "/home/u/Fotos", "Scanning... 12 files, /home/u/Fotos"},  // width unknown: 80
        {36, "/home/u/Fotos", "Scanning... 12 files, /home/u/Fotos"},
        {35, "/home/u/Fotos", "Scanning... 12 files, ...e/u/Fotos"},
        // Columns are characters: UTF-8 sequences, and a byte that is no UTF-8 one each.
        {32, "/home/u/M\xC3\xA4" "dchen", "Scanning... 12 files, ...\xC3\xA4" "dchen"},
        {32, "/home/u/M\xE4" "dchen", "Scanning... 12 files, ...\xE4" "dchen"},
        {80, "/d/a\nb\x1b[2J\x7f", "Scanning... 12 files, /d/a?b?[2J?"},
        {26, "/home/u/Fotos", "Scanning... 12 files, "},
        {10, "/home/u/Fotos", "Scanning."},
        // An undo knows its records.
        {80, "/home/u/Fotos", "Undoing... 12 of 30 records, /home/u/Fotos", 30},
        {30, "/home/u/Fotos", "Undoing... 12 of 30 records, ", 30},
    };
    for (const Case& c : cases) {
        // A new terminal and host for each case, so that no earlier line delays the drawing or
        // adds padding.
        Terminal terminal;
        g_columns = c.columns;
        ConsoleHost host(terminal.In(), terminal.Elsewhere(), terminal.Err(), ProgressConsole(false));
        host.ShowProgress({12, c.directory, c.total});
        EXPECT_EQ(terminal.Text(), "\r" + c.line) << c.columns << " " << testing::PrintToString(c.directory);
    }
}

TEST(ConsoleHost, ProtocolOnTheSameTerminalGoesAboveTheProgressLine) {
    Terminal terminal;
    g_columns = 80;
    // The first line must appear even at time 0, when no 100 ms can have passed.
    g_now = 0;
    ConsoleHost host(terminal.In(), terminal.Out(), terminal.Err(), ProgressConsole(true));
    host.AppendLine("a", true);
    host.ShowProgress({0, "/d"});
    // Erases the progress line and takes its place. The warning and "c" that follow find no line
    // to erase, so nothing comes between them in the expected text.
    host.AppendLine("b", true);
    host.ShowMessage("warning", "Kadro", BoxKind::Warning);
    host.AppendLine("c", true);
    g_now = 100;
    host.ShowProgress({1, "/d"});
    host.SetStatus("SCAN COMPLETED!");
    host.Finish();

    // Both progress lines have the same length, so one erasing text serves for both.
    const std::string clear = "\r" + Blanks(std::string("Scanning... 0 files, /d").size()) + "\r";
    EXPECT_EQ(terminal.Text(), "a\n\rScanning... 0 files, /d" + clear + "b\nwarning\nc\n\rScanning... 1 files, /d" +
                                   clear + "SCAN COMPLETED!\n");
}

// Standard input whose reading stands for Ctrl+C pressed while the answer
// is awaited.
std::atomic<bool> g_interrupted{false};

// Read function for fopencookie. The flag is set before the answer is handed over, so the host
// receives a complete "j" and the interruption together. Returning 0 means end of input.
ssize_t ReadAnswerAndPressCtrlC(void*, char* buffer, size_t size) {
    g_interrupted = true;
    const std::string answer = "j\n";
    if (size < answer.size()) return 0;
    answer.copy(buffer, answer.size());
    return static_cast<ssize_t>(answer.size());
}

TEST(ConsoleHost, AfterCtrlCEveryQuestionIsAnsweredNo) {
    Terminal terminal;
    CliConsole console;
    console.interrupted = &g_interrupted;
    // Global, so it is reset in case something set it before.
    g_interrupted = false;
    std::fputs("j\nj\n", terminal.In());
    std::rewind(terminal.In());
    ConsoleHost host(terminal.In(), terminal.Out(), terminal.Err(), console);

    EXPECT_FALSE(host.StopRequested());
    EXPECT_EQ(host.ShowMessage("first?", "Kadro", BoxKind::Question), BoxAnswer::Yes);
    g_interrupted = true;
    EXPECT_TRUE(host.StopRequested());
    // Not asked, and the answer waiting in the input left where it is.
    EXPECT_EQ(host.ShowMessage("second?", "Kadro", BoxKind::Question), BoxAnswer::No);
    EXPECT_EQ(host.ShowMessage("note", "Kadro", BoxKind::Warning), BoxAnswer::Ok);
    // Read through the same stream the host uses, so what it had buffered counts as well: the
    // second "j" must still be there.
    char rest[8] = {};
    EXPECT_NE(std::fgets(rest, sizeof rest, terminal.In()), nullptr);
    EXPECT_STREQ(rest, "j\n");
    // The second question is not even printed, while the warning still is.
    EXPECT_EQ(terminal.Text(), "first?\nnote\n");

    g_interrupted = false;
    std::FILE* pressing = fopencookie(nullptr, "r", {ReadAnswerAndPressCtrlC, nullptr, nullptr, nullptr});
    ConsoleHost asking(pressing, terminal.Out(), terminal.Err(), console);
    // The answer was "j", yet the result is No: the flag counts also when it is set during the
    // reading.
    EXPECT_EQ(asking.ShowMessage("third?", "Kadro", BoxKind::Question), BoxAnswer::No);
    EXPECT_TRUE(asking.StopRequested());
    std::fclose(pressing);
}


// Standard input as a file holding these bytes.
std::FILE* InputOf(const std::string& bytes) {
    // A temporary file that vanishes when the caller closes it. Writing by size keeps zero bytes,
    // and the rewind is needed before the first read.
    std::FILE* in = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), in);
    std::rewind(in);
    return in;
}

TEST(ConsoleHost, AnAnswerIsOneShortLineAndTheRestOfALongerOneAnswersNothing) {
    const BoxAnswer yes = BoxAnswer::Yes;
    const BoxAnswer no = BoxAnswer::No;
    struct Case {
        const char* what;
        std::string input;
        std::vector<BoxAnswer> answers;
    };
    // Just as long as an answer may be; one more character on the same line makes it too long.
    const std::string tooLong(ConsoleHost::kLongestAnswer, 'x');
    // If the rest of a long line were taken for the next answer, its "j" would give Yes in second
    // place, where No is expected. Past kLongestLine the host gives up on the input, so even the
    // proper "j" lines behind it answer nothing. The length 5 in the first case is needed because
    // the text contains a zero byte.
    const std::vector<Case> cases = {
        {"a zero byte is part of the answer", std::string("y\0\nj\n", 5), {no, yes}},
        {"the longest answer", std::string(ConsoleHost::kLongestAnswer, 'x') + "\nj\n", {no, yes}},
        {"the rest of a line too long is no answer", tooLong + "j\nn\nj\n", {no, no, yes}},
        {"nor is the rest of a much longer one", tooLong + std::string(ConsoleHost::kLongestLine - 100, 'x') +
                                                    "j\nn\nj\n", {no, no, yes}},
        {"a line with no end within reach spends the input",
         tooLong + std::string(ConsoleHost::kLongestLine, 'x') + "\nj\nj\n", {no, no, no}},
        {"the input ends", "", {no, no}},
        {"the last line ends with the input", "n\nj", {no, yes, no}},
    };
    for (const Case& c : cases) {
        Terminal terminal;
        std::FILE* in = InputOf(c.input);
        // One host asks all questions of a case, since each answer depends on what the earlier
        // ones consumed.
        ConsoleHost host(in, terminal.Out(), terminal.Err());
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(host.ShowMessage("question?", "Kadro", BoxKind::Question), c.answers[i]) << c.what << ", " << i;
        }
        std::fclose(in);
    }
}

// Standard input from a pipe that is fed without a line break, up to 64 MiB:
// a question reads a bounded part of it and answers No, and so does the next.
TEST(ConsoleHost, AnInputThatNeverEndsItsLineIsReadOnlySoFarAndAnswersNo) {
    // Without this, writing to the pipe after its reading end is closed would kill the process
    // instead of returning an error to the feeder.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (const char fill : {'y', '\0'}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::atomic<long long> written{0};
        // A thread of its own, because a pipe holds a limited amount and the write blocks until
        // the host reads. The cap of 64 MiB ends the test even if the host kept on reading.
        std::thread feeder([&] {
            const std::string block(1 << 12, fill);
            while (written < (64 << 20)) {
                const ssize_t n = write(ends[1], block.data(), block.size());
                if (n <= 0) break;
                written += n;
            }
            close(ends[1]);
        });
        Terminal terminal;
        std::FILE* in = fdopen(ends[0], "r");
        ConsoleHost host(in, terminal.Out(), terminal.Err());
        // From here on only EXPECT is used: an ASSERT would leave the function while the thread is
        // still running, and destroying a thread that was not joined ends the program.
        EXPECT_EQ(host.ShowMessage("first?", "Kadro", BoxKind::Question), BoxAnswer::No);
        EXPECT_EQ(host.ShowMessage("second?", "Kadro", BoxKind::Question), BoxAnswer::No);
        // Must come before the join, or a feeder blocked in its write would never return.
        std::fclose(in);  // the feeder's next write fails
        feeder.join();
        // Below 1 MiB, or 1048576 bytes, which leaves room for what the pipe and the stream buffer
        // in addition to what the host looked at.
        EXPECT_LT(written.load(), 1 << 20) << static_cast<int>(fill);
    }
    std::signal(SIGPIPE, previous);
}

}  // namespace
