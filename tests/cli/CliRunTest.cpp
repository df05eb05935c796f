/*
 * Runs the command line inside the test process against a real temporary tree and checks the
 * status, both output streams, the log and the names left on disk. The fixture joins a file system
 * with hooks, a fixed clock and the real path rules into one platform, and each Run call passes
 * through it. Tests of races set a hook that changes the tree just before the first rename, after
 * the listing is made. The mapping from a run's outcome to its exit status is tested apart, on
 * outcomes built by hand, without any tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Cli.h"
#include "InProcessRun.h"
#include "InterferedFileSystem.h"
#include "PosixFileSystem.h"
#include "RefusedRenameFlag.h"
#include "TempTree.h"
#include "Utf8Length.h"

namespace {

using Result = CliResult;

// Gives each test a tree, file system and clock of its own. A hook set on the file system stays
// there for later runs of the same test.
class CliRun : public testing::Test {
protected:
    // kadrix-cli with these arguments and this standard input.
    Result Run(const std::vector<std::string>& args, const std::string& input = "") {
        // Built anew for every run, but around the fixture's own objects, so hooks set beforehand
        // take effect. No journal store is handed over here.
        CliPlatform platform{fs, asToday, clock, {kPosixPathRules, Utf8Length, nullptr}};
        return RunCliInProcess(platform, args, input);
    }

    TempTree tree;
    InterferedFileSystem fs;
    const EarlierJournalsAsToday asToday;
    // Stands still, so the start and end times in a log can be compared as literal text.
    FixedClock clock;
};

TEST_F(CliRun, RenumbersARealTreeInNtfsOrderAndLogsIt) {
    tree.Directory("top");
    // Each file holds its own name, so its content still tells after the run which file it was.
    for (const char* name : {"b.jpg", "A.JPG", "_c.gif", "notes.txt", "_index.jpg"}) tree.File(std::string("top/") + name, name);
    tree.Directory("top/sub");
    tree.File("top/sub/y.jpg", "y.jpg");
    tree.File("top/sub/x.bmp", "x.bmp");
    const std::string top = tree.Path("top");
    const std::string log = tree.Path("run.log");

    const Result r = Run({"-r", "-N", "Foto", "-s1", "--log=" + log, top});

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "SCAN COMPLETED!\n");
    // Used for both the protocol and the log. Case is ignored and the underscore comes after the
    // letters, giving A.JPG, b.jpg, _c.gif; plain byte order would put _c.gif before b.jpg.
    const std::string results =
        "\t0001 - DONE:  A.JPG -> Foto00001.JPG\n"
        "\t0002 - DONE:  b.jpg -> Foto00002.jpg\n"
        "\t0003 - DONE:  _c.gif -> Foto00003.gif\n";
    // The numbers begin again at the start value in each directory, here at 1.
    const std::string subResults =
        "\t0001 - DONE:  x.bmp -> Foto00001.bmp\n"
        "\t0002 - DONE:  y.jpg -> Foto00002.jpg\n";
    // The examined paths count the subdirectory but not the top itself. Three files in the top and
    // two below make 5; notes.txt and _index.jpg are not counted.
    EXPECT_EQ(r.out, "LOGFILE: " + log + "\n\nPATH: " + top + "\nSTART: 00001\n\n" + results +
                         "\nPATH: " + top + "/sub\nSTART: 00001\n\n" + subResults +
                         "\nEXAMINED PATHS: 1\nRENAMABLE FILES: 5\nRENAMED FILES: 5\n");
    // Unlike the protocol, the log has one PATH heading, and the results of the subdirectory
    // follow those of the top directly.
    EXPECT_EQ(tree.Read("run.log"),
              "-------------------------------- START 18.12.2026, 09:05:07 ----------\n"
              "PATH: " + top + "\nSTART: 00001\n\n" + results + subResults +
                  "\nRENAMABLE FILES:    5\nRENAMED FILES:        5\n"
                  "-------------------------------- END 18.12.2026, 09:05:07 ----------\n\n");

    EXPECT_EQ(tree.Names("top"), (std::vector<std::string>{"Foto00001.JPG", "Foto00002.jpg", "Foto00003.gif",
                                                           "_index.jpg", "notes.txt", "sub"}));
    EXPECT_EQ(tree.Read("top/Foto00001.JPG"), "A.JPG");
    EXPECT_EQ(tree.Read("top/Foto00002.jpg"), "b.jpg");
    EXPECT_EQ(tree.Names("top/sub"), (std::vector<std::string>{"Foto00001.bmp", "Foto00002.jpg"}));
    EXPECT_EQ(tree.Read("top/sub/Foto00001.bmp"), "x.bmp");
}

TEST_F(CliRun, DryRunShowsTheRunAndRenamesNothing) {
    tree.File("a.jpg");
    tree.File("x00001.JPG");  // not the name x00001.jpg on this file system
    const Result r = Run({"-n", "-N", "x", "-s", "1", tree.Root()});
    EXPECT_EQ(r.status, 0);
    // The counter moves on as in a real run: a.jpg takes 1 and x00001.JPG takes 2, keeping its
    // extension in capitals.
    EXPECT_EQ(r.out, "This is only a DEMONSTRATION...\n\nPATH: " + tree.Root() +
                         "\nSTART: 00001\n\n"
                         "\t0001 - DONE:  a.jpg -> x00001.jpg\n"
                         "\t0002 - DONE:  x00001.JPG -> x00002.JPG\n"
                         "\nEXAMINED PATHS: 0\nRENAMABLE FILES: 2\nRENAMED FILES: 2\n");
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"a.jpg", "x00001.JPG"}));
}

TEST_F(CliRun, ExitStatusSaysHowTheRunEnded) {
    struct Case {
        std::vector<std::string> args;  // "@" stands for the tree
        std::string input;
        int status;
        std::string err;
        // True when a.jpg must have become x00000.jpg, false when it must still be there under its
        // old name.
        bool renamed;
    };
    const std::string missing = tree.Path("missing");
    const std::vector<Case> cases = {
        {{"@"}, "", 0, "SCAN COMPLETED!\n", true},
        {{missing}, "", 1, "Der Pfad \"" + missing + "\" konnte nicht gefunden werden.\nSCAN COMPLETED!\n", false},
        {{"-N", "a*b", "@"}, "", 2,
         "Der Einleitungsname \"a*b\" ist als Dateiname ungültig (enthält unerlaubte Zeichen).\nSCAN CANCELED!\n",
         false},
        {{"--log=", "@"}, "n\n", 2,
         "Zum protokollieren muss eine Protokolldatei angegeben werden.\n\n"
         "Wollen Sie trotzdem fortfahren (ohne Protokoll)?\nSCAN CANCELED!\n",
         false},
        {{"--log=", "@"}, "ja\n", 0,
         "Zum protokollieren muss eine Protokolldatei angegeben werden.\n\n"
         "Wollen Sie trotzdem fortfahren (ohne Protokoll)?\nSCAN COMPLETED!\n",
         true},
        {{"-s", "2000000001", "@"}, "", 2,
         "kadrix-cli: option '--start' takes a NUMBER from 0 to 2000000000, not '2000000001'\n", false},
        {{"--help", "@"}, "", 0, "", false},
    };
    for (const Case& c : cases) {
        // Every round begins with this one file; the removal at the end of the loop clears the way
        // for the next.
        tree.File("a.jpg");
        std::vector<std::string> args{"-N", "x"};  // a later -N wins
        for (const std::string& arg : c.args) args.push_back(arg == "@" ? tree.Root() : arg);
        const Result r = Run(args, c.input);
        const std::string line = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << line;
        EXPECT_EQ(r.err, c.err) << line;
        EXPECT_EQ(tree.Names() == std::vector<std::string>{"x00000.jpg"}, c.renamed) << line;
        // Needed beside the check above, which an empty tree would also pass when no rename is
        // expected.
        EXPECT_EQ(tree.Names() == std::vector<std::string>{"a.jpg"}, !c.renamed) << line;
        // Messages with this prefix refuse the arguments themselves, so standard output must stay
        // empty, without even a heading.
        if (c.err.rfind("kadrix-cli:", 0) == 0) {
            EXPECT_EQ(r.out, "") << line;
        }
        std::remove(tree.Path(c.renamed ? "x00000.jpg" : "a.jpg").c_str());
    }
}

// What the engine reports about its outputs, which a run on this machine
// cannot all be made to produce, mapped to the statuses the help promises.
TEST(CliExitStatus, SaysWhatWentWrongWithTheRunOrItsOutputs) {
    struct Case {
        const char* what;
        RunOutcome outcome;
        bool protocolIncomplete;
        int status;
    };
    // Starts from a completed run and applies one change, so that a row states just what sets it
    // apart from success.
    auto outcome = [](auto change) {
        RunOutcome o;
        o.completed = true;
        change(o);
        return o;
    };
    const std::vector<Case> cases = {
        {"all went well", outcome([](RunOutcome&) {}), false, 0},
        {"a file not renamed", outcome([](RunOutcome& o) { o.totals.failedFiles = 1; }), false, 1},
        {"a directory not listed", outcome([](RunOutcome& o) { o.totals.unlistedDirectories = 1; }), false, 1},
        {"the log not written in full", outcome([](RunOutcome& o) { o.logIncomplete = true; }), false, 1},
        {"the journal not written in full", outcome([](RunOutcome& o) { o.journalIncomplete = true; }), false, 1},
        {"the protocol not written in full", outcome([](RunOutcome&) {}), true, 1},
        {"stopped, the log not written in full", outcome([](RunOutcome& o) {
             o.stopped = true;
             o.logIncomplete = true;
         }), true, 2},
        {"cancelled before the scan", RunOutcome{}, false, 2},
        {"the journal not made: nothing renamed", [] {
             RunOutcome o;
             o.journalNotMade = true;
             return o;
         }(), false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitStatusOfRun(c.outcome, c.protocolIncomplete), c.status) << c.what;
    }
}

TEST_F(CliRun, AskReadsOneAnswerLineForEachQuestion) {
    tree.File("a.jpg");
    const std::string question = "Bitte beachten Sie: ALLE Dateien im Verzeichnis \"" + tree.Root() +
                                 "\" werden umbenannt!\n\nMöchten Sie fortfahren?\n\nPfad: " + tree.Root() +
                                 "\nDateien: 1\n";
    struct Case {
        std::string input;
        bool yes;
    };
    // Yes is y, yes, j or ja in any case, with or without a line end, even a carriage return.
    // Nothing else is trimmed, so " y" is a no, as are an empty line and the end of input. In the
    // last row the y on the second line is never taken as the answer.
    for (const Case& c : std::vector<Case>{{"y\n", true}, {"YES\n", true}, {"j", true}, {"Ja\r\n", true},
                                          {"n\n", false}, {"", false}, {"\n", false}, {"yes please\n", false},
                                          {" y\n", false}, {"nein\ny\n", false}}) {
        const Result r = Run({"--ask", "-N", "x", tree.Root()}, c.input);
        // Declining is no failure: the run still completes with 0.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, question + "SCAN COMPLETED!\n") << c.input;
        const std::string renamed = c.yes ? "x00000.jpg" : "a.jpg";
        EXPECT_EQ(tree.Names(), std::vector<std::string>{renamed}) << c.input;
        if (c.yes) {
            // Gives the file its old name back, so that the next answer meets the same tree and
            // the question still counts one file. After a no there is nothing to undo, and the
            // part below relies on the last row being one.
            ASSERT_EQ(std::rename(tree.Path(renamed).c_str(), tree.Path("a.jpg").c_str()), 0);
        }
    }

    // Recursing, each directory asks and takes the next line.
    tree.Directory("sub");
    tree.File("sub/b.jpg");
    // The j renames in the top, the n spares the subdirectory, and the y is left over: it must not
    // be taken for either.
    const Result r = Run({"-a", "-r", "-N", "x", tree.Root()}, "j\nn\ny\n");
    // With -r the question has an extra line counting the subdirectories, 1 for the top and 0 for
    // the one below.
    EXPECT_EQ(r.err.find("Pfad: " + tree.Root() + "\nPfade: 1\nDateien: 1\n") != std::string::npos, true) << r.err;
    EXPECT_EQ(r.err.find("Pfad: " + tree.Path("sub") + "\nPfade: 0\nDateien: 1\n") != std::string::npos, true)
        << r.err;
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"sub", "x00000.jpg"}));
    EXPECT_EQ(tree.Names("sub"), std::vector<std::string>{"b.jpg"});
}

TEST_F(CliRun, LinkBackUpTheTreeIsCountedButNotVisited) {
    tree.File("a.jpg");
    tree.Directory("sub");
    tree.File("sub/b.jpg");
    // One link is relative and one absolute, and both lead back to the top; following either would
    // go round in circles.
    tree.Link("sub/up", "..");
    tree.Link("sub/again", tree.Root());
    const Result r = Run({"-r", "-N", "x", tree.Root()});
    EXPECT_EQ(r.status, 0);
    // Three examined paths are the subdirectory and the two links in it, while just two PATH
    // headings show the directories that were visited.
    EXPECT_EQ(r.out, "\nPATH: " + tree.Root() + "\nSTART: 00000\n\n\t0000 - DONE:  a.jpg -> x00000.jpg\n" +
                         "\nPATH: " + tree.Path("sub") + "\nSTART: 00000\n\n\t0000 - DONE:  b.jpg -> x00000.jpg\n" +
                         "\nEXAMINED PATHS: 3\nRENAMABLE FILES: 2\nRENAMED FILES: 2\n");
    EXPECT_EQ(tree.Names("sub"), (std::vector<std::string>{"again", "up", "x00000.jpg"}));
}

TEST_F(CliRun, TargetCreatedAfterTheListingIsNeverReplaced) {
    struct Case {
        std::vector<std::string> options;
        std::string line;
        std::vector<std::string> names;
    };
    // The intruder takes x00001.jpg in both cases. By default a.jpg goes on to x00002.jpg; with
    // --keep-taken it keeps its name, though its line still shows the number 2.
    for (const Case& c : std::vector<Case>{
             {{}, "\t0002 - DONE:  a.jpg -> x00002.jpg", {"x00001.jpg", "x00002.jpg"}},
             {{"--keep-taken"}, "\t0002 - KEEP:  a.jpg", {"a.jpg", "x00001.jpg"}},
         }) {
        // A tree for each case, since the intruder's file stays behind and would be found by the
        // next listing.
        TempTree here;
        here.File("a.jpg", "mine");
        // The listing is done by now and showed the name as free, so the rename itself has to
        // notice the new file.
        fs.beforeFirstRename = [&](const std::string&, const std::string& to) {
            std::FILE* intruder = std::fopen(to.c_str(), "w");
            std::fputs("theirs", intruder);
            std::fclose(intruder);
        };
        std::vector<std::string> args = c.options;
        for (const char* arg : {"-N", "x", "-s", "1"}) args.push_back(arg);
        args.push_back(here.Root());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.line + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(here.Names(), c.names);
        EXPECT_EQ(here.Read("x00001.jpg"), "theirs");
    }
}

TEST_F(CliRun, FileGoneBeforeItsRenameIsAnError) {
    tree.File("a.jpg");
    tree.File("b.jpg");
    // Removes the source after it was listed, so the rename finds nothing to move.
    fs.beforeFirstRename = [](const std::string& from, const std::string&) { unlink(from.c_str()); };
    const Result r = Run({"-N", "x", "-s", "1", tree.Root()});
    EXPECT_EQ(r.status, 1);
    // The failed file uses up its number: b.jpg gets 2, not 1, and the run goes on to it despite
    // the error.
    EXPECT_NE(r.out.find("\t0001 - ERROR:  a.jpg -> x00001.jpg\n\t0002 - DONE:  b.jpg -> x00002.jpg\n"),
              std::string::npos)
        << r.out;
    // The system's reason, for the ERROR line.
    EXPECT_EQ(r.err, "kadrix-cli: could not rename 'a.jpg' to 'x00001.jpg' in '" + tree.Root() +
                         "': No such file or directory\nSCAN COMPLETED!\n");
    EXPECT_EQ(tree.Names(), std::vector<std::string>{"x00002.jpg"});
}

// Link and unlink do the renames, and a name that appears meanwhile still
// makes the file take the next number.
TEST_F(CliRun, RunsWhereTheKernelRefusesRenameNoReplace) {
    tree.File("a.jpg", "a");
    tree.File("b.jpg", "b");
    // The file appears at x00001.jpg, so a.jpg has to move on to 2 and b.jpg to 3.
    fs.beforeFirstRename = [&](const std::string&, const std::string& to) {
        std::FILE* intruder = std::fopen(to.c_str(), "w");
        std::fputs("theirs", intruder);
        std::fclose(intruder);
    };
    // EINVAL is what the kernel answers when a file system does not know the flag. Just the status
    // is handed back, so the rest is checked on the tree.
    const int status = RunWithRenameFlagRefused(EINVAL, [&] { return Run({"-N", "x", "-s", "1", tree.Root()}).status; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"x00001.jpg", "x00002.jpg", "x00003.jpg"}));
    EXPECT_EQ(tree.Read("x00001.jpg"), "theirs");
    EXPECT_EQ(tree.Read("x00002.jpg"), "a");
    EXPECT_EQ(tree.Read("x00003.jpg"), "b");
}

}  // namespace
