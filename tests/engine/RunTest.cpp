/*
 * Drives whole runs from the settings to the final status and checks what the user and the log get
 * to see. The fixture supplies a scripted host that records events, lines and boxes, a file system
 * in memory and a clock set by hand; the log alone is a real file, read back after or during the
 * run. Tests fill the directory and the settings, script the answers or hooks, and only then start
 * the run. The later tests cover failing logs, failing reads of the controls and the test button,
 * which takes a shorter way through the same steps.
 */
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DisplayText.h"
#include "EngineFixture.h"
#include "ForwardingFileSystem.h"

namespace {

// Read in text mode: the log's line breaks are the platform's.
std::string ReadFile(const std::string& path) {
    // A file that is not there gives an empty string, so a missing log shows up as a failed
    // comparison and not as an error of its own.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds a log file to the engine fixture. Logging stays as the fixture has it until a test calls
// LogTo.
class RunScanTest : public EngineTest {
protected:
    void SetUp() override {
        // Named after the running test, so that tests running at the same time do not write to the
        // same log.
        logPath = testing::TempDir() + "kadrix_run_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        // Runs append to the log, so a file left behind by an aborted test would put its old
        // blocks before the new ones.
        std::remove(logPath.c_str());
    }
    void TearDown() override { std::remove(logPath.c_str()); }

    void LogTo(const std::string& path) {
        settings.m_bLogging = 1;
        settings.m_strLogFile = path;
    }

    std::string logPath;
};

// Hours, minutes and seconds are padded to two digits: the clock's 9, 5, 7 shows as 09:05:07.
const char kStartLine[] = "-------------------------------- START 18.12.2026, 09:05:07 ----------\n";
const char kEndLine[] = "-------------------------------- END 18.12.2026, 10:00:59 ----------\n\n";

// The controls are read twice, and the list is cleared before each read. In a simulation the
// summary still counts the file as renamed, and EXAMINED PATHS stays 0 although C:\F itself was
// scanned.
TEST_F(RunScanTest, StepsComeInOrder) {
    AddFiles("C:\\F", {"a.jpg"});
    settings.m_bSimulate = 1;
    LogTo(logPath);
    Run();
    EXPECT_EQ(host.events,
              (Names{"status:Scanning...", "clear", "read", "clear", "read",
                     "select:This is only a DEMONSTRATION...", "select:LOGFILE: " + logPath, "select:",
                     "select:PATH: C:\\F", "select:START: 00001", "select:",
                     "select:\t0001 - DONE:  a.jpg -> X00001.jpg", "select:", "select:EXAMINED PATHS: 0",
                     "select:RENAMABLE FILES: 1", "select:RENAMED FILES: 1", "status:SCAN COMPLETED!"}));
}

TEST_F(RunScanTest, AppendsTheRunToTheLogInItsFixedLayout) {
    AddFiles("C:\\F", {"a.jpg", "X00001.jpg"});
    // X00001.jpg already exists, so a.jpg cannot have that name and is kept. The next file goes on
    // with number 2, which leaves two renamable files and one renamed. The summary in the log is
    // laid out in columns and has no line for examined paths, unlike the one in the list.
    settings.m_bRenameForSure = 0;
    settings.m_nStart = 1;
    LogTo(logPath);
    clock.time = {2026, 12, 18, 9, 5, 7};
    // The END line takes a fresh time.
    host.onRead = [&](int) {
        clock.time = {2026, 12, 18, 10, 0, 59};
        return true;
    };
    Run();
    EXPECT_EQ(ReadFile(logPath), std::string(kStartLine) +
                                     "PATH: C:\\F\n"
                                     "START: 00001\n"
                                     "\n"
                                     "\t0002 - KEEP:  a.jpg\n"
                                     "\t0002 - DONE:  X00001.jpg -> X00002.jpg\n"
                                     "\nRENAMABLE FILES:    2\n"
                                     "RENAMED FILES:        1\n" +
                                     kEndLine);
}

// The simulation leaves a.jpg in place, so the second run finds the same file and decides the same
// line. The blocks differ only in the DEMONSTRATION line.
TEST_F(RunScanTest, TwoRunsAppendTwoBlocksAndASimulationSaysSo) {
    AddFiles("C:\\F", {"a.jpg"});
    LogTo(logPath);
    settings.m_bSimulate = 1;
    Run();
    settings.m_bSimulate = 0;
    Run();
    // Nothing moves the clock in this test, so END repeats the time of START and kEndLine does not
    // fit.
    const std::string end = "-------------------------------- END 18.12.2026, 09:05:07 ----------\n\n";
    const std::string summary = "\nRENAMABLE FILES:    1\nRENAMED FILES:        1\n";
    EXPECT_EQ(ReadFile(logPath), std::string(kStartLine) +
                                     ("PATH: C:\\F\nSTART: 00001\nThis is only a DEMONSTRATION...\n\n"
                                      "\t0001 - DONE:  a.jpg -> X00001.jpg\n") +
                                     summary + end + kStartLine +
                                     "PATH: C:\\F\nSTART: 00001\n\n"
                                     "\t0001 - DONE:  a.jpg -> X00001.jpg\n" +
                                     summary + end);
}

TEST_F(RunScanTest, EachResultLineReachesTheLogWhenItIsDecided) {
    AddFiles("C:\\F", {"a.jpg"});
    AddFiles("C:\\F\\s", {"b.jpg"});
    settings.m_bRecurse = 1;
    settings.m_bNoAsk = 0;
    LogTo(logPath);
    host.answers = {BoxAnswer::Yes, BoxAnswer::Yes};
    std::string logDuringSecondQuestion;
    host.whileBoxOpen = [&] {
        // The log is read through a stream of its own while the second box is still open. A line
        // held back in a buffer until the end of the run would not be found.
        if (host.boxes.size() == 2) logDuringSecondQuestion = ReadFile(logPath);
    };
    Run();
    EXPECT_NE(logDuringSecondQuestion.find("\t0001 - DONE:  a.jpg -> X00001.jpg\n"), std::string::npos)
        << logDuringSecondQuestion;
}

// The path is checked before the log is opened: the file is not even created. The message goes to
// the list as well as to the box, but as a line that is not selected.
TEST_F(RunScanTest, AnEmptyPathCancelsWithoutTouchingTheLog) {
    settings.m_strPath = "";
    LogTo(logPath);
    AddFiles("C:\\F", {"a.jpg"});
    RunOutcome outcome = Run();
    EXPECT_FALSE(outcome.completed);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Sie müssen einen Pfad eingeben um die Dateien dort umbenennen zu können.");
    EXPECT_EQ(host.boxes[0].title, "Kadro für Windows");
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].text, host.boxes[0].text);
    EXPECT_FALSE(host.lines[0].selected);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_FALSE(std::ifstream(logPath).good());
}

// A prefix for the new names and whether a run may start with it.
struct PrefixCase {
    const char* name;
    bool accepted;
};

class PrefixCheckTest : public RunScanTest, public testing::WithParamInterface<PrefixCase> {};

// The run is set to close the dialog when done, so the count of end calls tells the two ways
// apart: an accepted prefix renames one file and closes, a refused one renames nothing and leaves
// the dialog open.
TEST_P(PrefixCheckTest, RefusesCharactersNoFileNameMayHold) {
    AddFiles("C:\\F", {"a.jpg"});
    settings.m_strName = GetParam().name;
    settings.m_bCloseAfterScan = 1;
    Run();
    if (GetParam().accepted) {
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
        EXPECT_EQ(host.endCalls, 1);
        EXPECT_EQ(fs.renameCalls, 1);
    } else {
        ASSERT_EQ(host.boxes.size(), 1u);
        // A control character shows escaped, as in every message.
        EXPECT_EQ(host.boxes[0].text, "Der Einleitungsname \"" + Displayed(settings.m_strName, kWindowsPathRules) +
                                          "\" ist als Dateiname ungültig (enthält unerlaubte Zeichen).");
        EXPECT_EQ(host.Texts(), Names{host.boxes[0].text});
        EXPECT_EQ(host.Status(), "SCAN CANCELED!");
        EXPECT_EQ(host.endCalls, 0);
        EXPECT_EQ(fs.renameCalls, 0);
    }
}

// Separators, the colon, wildcards, quotes, angle brackets, the bar and control characters are
// refused. An empty prefix passes, since the number alone makes a name. A dot at the end passes
// too, as the digits follow it: "Rom." leads to "Rom.00001.jpg".
INSTANTIATE_TEST_SUITE_P(
    Names, PrefixCheckTest,
    testing::Values(PrefixCase{"a*b", false}, PrefixCase{"a?", false}, PrefixCase{"..\\x", false},
                    PrefixCase{"../x", false}, PrefixCase{"C:x", false}, PrefixCase{"say\"", false},
                    PrefixCase{"<", false}, PrefixCase{">", false}, PrefixCase{"a|b", false},
                    PrefixCase{"tab\there", false}, PrefixCase{"\x1F", false}, PrefixCase{"", true},
                    PrefixCase{"Urlaub 2001, Rom.", true}, PrefixCase{"Grüße", true}));

TEST_F(RunScanTest, NoLogFileNameAskedYesGoesOnWithoutALog) {
    AddFiles("C:\\F", {"a.jpg"});
    LogTo("");
    host.answers = {BoxAnswer::Yes};
    RunOutcome outcome = Run();
    EXPECT_TRUE(outcome.completed);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(host.boxes[0].text,
              "Zum protokollieren muss eine Protokolldatei angegeben werden.\n\n"
              "Wollen Sie trotzdem fortfahren (ohne Protokoll)?");
    EXPECT_EQ(host.lines[0].text, "LOGFILE: ");
    EXPECT_EQ(host.lines[1].text, host.boxes[0].text);
    EXPECT_FALSE(host.lines[1].selected);
    // Index 7 follows from the order of steps: status, clear, read, clear and read are 0 to 4, the
    // LOGFILE line is 5 and the appended question 6. A step added before the question moves it.
    EXPECT_EQ(host.events[7], "box:" + host.boxes[0].text);  // appended before it is asked
    EXPECT_TRUE(outcome.wentOnWithoutLog);  // the dialog clears its "Logging:" member
    EXPECT_TRUE(fs.Exists("C:\\F\\X00001.jpg"));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
}

// Declining counts as a cancel, not as a completed run: nothing is renamed, and the dialog stays
// open although it was set to close.
TEST_F(RunScanTest, NoLogFileNameAskedNoCancels) {
    AddFiles("C:\\F", {"a.jpg"});
    LogTo("");
    settings.m_bCloseAfterScan = 1;
    host.answers = {BoxAnswer::No};
    RunOutcome outcome = Run();
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(fs.renameCalls, 0);
    EXPECT_EQ(host.endCalls, 0);
    EXPECT_FALSE(outcome.wentOnWithoutLog);
}

TEST_F(RunScanTest, ALogThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
    AddFiles("C:\\F", {"a.jpg"});
    // Its directory does not exist, so opening the real file fails. Unlike a missing log file
    // name, this brings a warning and no question.
    const std::string unopenable = testing::TempDir() + "no/such/dir/x.log";
    LogTo(unopenable);
    RunOutcome outcome = Run();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Die Protokolldatei \"" + unopenable + "\" konnte nicht geöffnet werden.");
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(host.boxes[0].title, "Kadro für Windows");
    EXPECT_EQ(host.lines[1].text, host.boxes[0].text);
    EXPECT_FALSE(host.lines[1].selected);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(fs.Exists("C:\\F\\X00001.jpg"));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
}

// FailingCallName uses these values as indexes into its list of names, so both must keep the same
// order.
enum class LogCall { None, Write, Flush, Close };

// A log whose every call of one kind fails, as on a full disk.
class FailingLog final : public ILogFile {
public:
    explicit FailingLog(LogCall failing) : m_failing(failing) {}
    bool Write(std::string_view) override { return m_failing != LogCall::Write; }
    bool Flush() override { return m_failing != LogCall::Flush; }
    bool Close() override { return m_failing != LogCall::Close; }
    // A default identity, as there is no file behind this log.
    FileIdentity Identity() const override { return {}; }

private:
    LogCall m_failing;
};

// Replaces the log and passes the rest on to the file system in memory, so the files are really
// renamed there and the test can look for the new names.
class FailingLogFileSystem final : public ForwardingFileSystem {
public:
    FailingLogFileSystem(IFileSystem& real, LogCall failing) : ForwardingFileSystem(real), m_failing(failing) {}
    // The path is not used, so no log file appears on disk whatever the settings say.
    std::unique_ptr<ILogFile> OpenLog(const std::string&) override { return std::make_unique<FailingLog>(m_failing); }

private:
    LogCall m_failing;
};

class LogFailureTest : public RunScanTest, public testing::WithParamInterface<LogCall> {};

// The chosen call fails every time, and two files give it more than one chance to fail, yet a
// single box is expected. The message is the last line of the list, after the summary, so it is
// reported when the run is done and not at the first failure.
TEST_P(LogFailureTest, ALogThatFailsIsReportedOnceAndTheRenamingGoesOn) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    LogTo(logPath);
    FailingLogFileSystem failing(fs, GetParam());
    const RunOutcome outcome = ScriptedRunScan(settings, host, failing, clock);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(fs.Exists("C:\\F\\X00002.jpg"));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
    if (GetParam() == LogCall::None) {
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_FALSE(outcome.logIncomplete);
        return;
    }
    const std::string incomplete =
        "Die Protokolldatei \"" + logPath + "\" konnte nicht vollständig geschrieben werden.";
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, incomplete);
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(host.lines.back().text, incomplete);
    EXPECT_FALSE(host.lines.back().selected);
    EXPECT_TRUE(outcome.logIncomplete);
}

// Gives the cases readable names in the test output in place of numbers. The names must stay
// unique and hold only letters, digits or underscores, as GoogleTest requires.
std::string FailingCallName(const testing::TestParamInfo<LogCall>& call) {
    const char* const names[] = {"None", "Write", "Flush", "Close"};
    return names[static_cast<int>(call.param)];
}

INSTANTIATE_TEST_SUITE_P(Calls, LogFailureTest,
                         testing::Values(LogCall::None, LogCall::Write, LogCall::Flush, LogCall::Close),
                         FailingCallName);

class FailingReadTest : public RunScanTest, public testing::WithParamInterface<int> {};

// A full run reads the controls once before its checks and once after them. If either read fails,
// the run stops at that point: the count of reads equals the failing one, and nothing is renamed.
TEST_P(FailingReadTest, AFailedReadOfTheControlsCancelsTheRun) {
    AddFiles("C:\\F", {"a.jpg"});
    settings.m_bCloseAfterScan = 1;
    const int failing = GetParam();
    host.onRead = [failing](int read) { return read != failing; };
    RunOutcome outcome = Run();
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(host.reads, failing);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(fs.renameCalls, 0);
    EXPECT_EQ(host.endCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheChecks, FailingReadTest, testing::Values(1, 2));

// The hook changes the shared settings while a box is open. Both result lines must still carry the
// prefix X and the second directory must still be scanned, so the run has to work from values
// taken before the first box. The number starts again at 1 in the subdirectory.
TEST_F(RunScanTest, TheRunIsShieldedFromHandlersThatRewriteTheSettings) {
    settings.m_bRecurse = 1;
    settings.m_bNoAsk = 0;
    AddFiles("C:\\F", {"a.jpg"});
    AddFiles("C:\\F\\s", {"b.jpg"});
    host.answers = {BoxAnswer::Yes, BoxAnswer::Yes};
    // As the dialog does when a box takes the focus from the path field.
    host.whileBoxOpen = [&] {
        settings.m_strName = "Derived";
        settings.m_strPath = "C:\\elsewhere";
    };
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.jpg -> X00001.jpg", "\t0001 - DONE:  b.jpg -> X00001.jpg"}));
}

// The path was never added, and the run still counts as completed, so closing depends on the run
// reaching its end and not on finding files. The final status is set before the dialog ends, since
// there would be nothing left to show it afterwards.
TEST_F(RunScanTest, CloseAfterScanEndsTheDialogAfterACompletedRun) {
    settings.m_strPath = "C:\\nowhere";
    settings.m_bCloseAfterScan = 1;
    Run();
    EXPECT_EQ(host.events.back(), "end");
    EXPECT_EQ(host.events[host.events.size() - 2], "status:SCAN COMPLETED!");
}

// The settings here would stop or change a full run: the prefix is not allowed in a file name and
// the dialog is set to close. The test run reads the controls once, not twice, sets no status and
// does not end the dialog.
TEST_F(RunScanTest, TheTestRunSkipsChecksAndStatusAndStartsFromTheOldNumber) {
    AddFiles("C:\\F", {"a*.jpg"});
    settings.m_strName = "in*valid";
    settings.m_bCloseAfterScan = 1;
    settings.m_nStart = 3;
    host.onRead = [&](int) {
        // The run has taken its start number, 3, before this read, so the result is numbered 00003
        // and not 00050.
        settings.m_nStart = 50;  // typed into the field since the last read
        return true;
    };
    RunOutcome outcome = ScriptedTestButtonRun(settings, host, fs, clock);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.endCalls, 0);
    EXPECT_EQ(host.reads, 1);
    EXPECT_EQ(ResultLines(), (Names{"\t0003 - DONE:  a*.jpg -> in*valid00003.jpg"}));
}

TEST_F(RunScanTest, TheTestRunStopsQuietlyWhenNoLogFileIsDeclined) {
    AddFiles("C:\\F", {"a.jpg"});
    LogTo("");
    // No answer is scripted, and the expected outcome is that of a declined question. Unlike in a
    // full run, no SCAN CANCELED status follows.
    RunOutcome outcome = ScriptedTestButtonRun(settings, host, fs, clock);
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(fs.renameCalls, 0);
}

// A full run stops at an empty path with a request to enter one. The test run leaves out that
// check, so the empty path gets as far as the search for the directory, which reports it as not
// found.
TEST_F(RunScanTest, TheTestRunWithAnEmptyPathFindsNoDirectory) {
    settings.m_strPath = "";
    ScriptedTestButtonRun(settings, host, fs, clock);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Der Pfad \"\" konnte nicht gefunden werden.");
}

}  // namespace
