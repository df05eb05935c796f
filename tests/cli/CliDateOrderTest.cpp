/*
 * Tests the order in which files are numbered, from the option on the command line to the names on
 * the disk. The fixture has a script make a photo folder and runs the command line in this
 * process, with one file system and one journal store for all runs of a test, so that an undo
 * finds what the run before it recorded. Inodes taken before and after show which file got which
 * name. The last two tests need no photo folder: one checks the option's words and its errors, the
 * other the progress line while dates are read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Cli.h"
#include "CommandLine.h"
#include "InProcessRun.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"
#include "ProgressLine.h"
#include "TempTree.h"
#include "TextOutput.h"
#include "TimeZone.h"
#include "Utf8Length.h"

#ifndef KADRIX_PHOTO_FOLDER_SCRIPT
#error "KADRIX_PHOTO_FOLDER_SCRIPT names make-photo-folder"
#endif

namespace {

using Inodes = std::map<std::string, ino_t>;

// The files of a directory by name, each with the inode that tells which file it is.
Inodes InodesIn(const TempTree& tree, const std::string& directory) {
    // A rename keeps the inode, so two equal maps mean the same names on the same files, which a
    // comparison of names alone would not show.
    Inodes inodes;
    for (const std::string& name : tree.Names(directory)) {
        struct stat st;
        EXPECT_EQ(lstat(tree.Path(directory + "/" + name).c_str(), &st), 0) << name;
        inodes[name] = st.st_ino;
    }
    return inodes;
}

// The holiday folder of make-photo-folder, and kadrix-cli over it with the
// tests' own journal directory.
class CliDateOrder : public testing::Test {
protected:
    CliDateOrder() : zone(kBerlin), store(tree.Path("state")) {
        // The single quotes keep blanks in the paths from splitting the shell's arguments.
        const std::string command = std::string("'") + KADRIX_PHOTO_FOLDER_SCRIPT + "' '" + tree.Path("Urlaub") + "'";
        const int status = std::system(command.c_str());
        // An ASSERT cannot end a test from a constructor, so the result is kept and each test
        // asserts it first.
        made = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        photos = tree.Path("Urlaub");
    }

    // A run over the folder with these options, or with args alone.
    CliResult Run(std::vector<std::string> args, bool overThePhotos = true) {
        // An undo takes no folder and no naming options, hence the switch. The filter leaves out
        // notes.txt.
        if (overThePhotos) args.insert(args.end(), {"-N", "Urlaub", "-s1", "-f", ".JPG|.PNG|.HEIC|", photos});
        CliPlatform platform{fs, asToday, clock, {kPosixPathRules, Utf8Length, nullptr}, {}, &store};
        return RunCliInProcess(platform, args);
    }

    // The protocol's result lines.
    static std::string Results(const CliResult& run) {
        std::string lines;
        for (std::size_t at = 0; at < run.out.size();) {
            const std::size_t end = run.out.find('\n', at);
            // Only result lines begin with a tab; the line's newline is kept, so that the lines
            // join up as they stood.
            if (run.out[at] == '\t') lines += run.out.substr(at, end - at + 1);
            at = end + 1;
        }
        return lines;
    }

    TimeZone zone;
    TempTree tree;
    // Declared after tree, whose path it is built from; members are made in the order of their
    // declaration.
    PosixJournalStore store;
    PosixFileSystem fs;
    const EarlierJournalsAsToday asToday;
    FixedClock clock;
    bool made = false;
    std::string photos;
};

// By date taken: the camera's counter that wrapped, the phone without Exif
// by its last write on the local clock (in UTC it would come before
// 0002.jpg), the burst by its sub-seconds (.25 before .5), and the keep
// rules on the ordered list. The dry run shows exactly the real run's lines;
// the journal names the order, and its undo puts every file back.
TEST_F(CliDateOrder, ByDateTakenNumbersTheHolidayAsItWasTakenAndTheDryRunAndTheUndoAgree) {
    ASSERT_TRUE(made);
    const Inodes before = InodesIn(tree, "Urlaub");
    // A KEEP line shows the number that comes next without using it up: 0004 stands at
    // Urlaub00003.jpg and again at msg.png, 0008 at 0002.jpg and at the last photo. Number 3 is
    // passed over because the kept file holds that name.
    const std::string expected =
        "\t0001 - DONE:  IMG_9999.jpg -> Urlaub00001.jpg\n"
        "\t0002 - DONE:  DSC_0042.jpg -> Urlaub00002.jpg\n"
        "\t0004 - KEEP:  Urlaub00003.jpg\n"
        "\t0004 - DONE:  msg.png -> Urlaub00004.png\n"
        "\t0005 - DONE:  IMG_5000.heic -> Urlaub00005.heic\n"
        "\t0006 - DONE:  IMG_0002.jpg -> Urlaub00006.jpg\n"
        "\t0007 - DONE:  IMG_0001.jpg -> Urlaub00007.jpg\n"
        "\t0008 - KEEP:  0002.jpg\n"
        "\t0008 - DONE:  PXL_20260712_153012.jpg -> Urlaub00008.jpg\n";

    const CliResult dry = Run({"--order=taken", "-k", "-n"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The dry run must leave the folder alone, or the real run below would start from other files.
    EXPECT_EQ(InodesIn(tree, "Urlaub"), before);
    // The value as an argument of its own here, after an equals sign in the dry run: both
    // spellings are covered.
    const CliResult real = Run({"--order", "taken", "-k"});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(Results(real), expected);
    const std::string demonstration = "This is only a DEMONSTRATION...\n";
    // Searching backwards from position 0 can only match at the very start. It is an ASSERT
    // because the substr below needs at least that many characters.
    ASSERT_EQ(dry.out.rfind(demonstration, 0), 0u) << dry.out;
    EXPECT_EQ(dry.out.substr(demonstration.size()), real.out);
    // Nine result lines, two of them KEEP, leave seven renamed.
    EXPECT_NE(real.out.find("\nRENAMABLE FILES: 9\nRENAMED FILES: 7\n"), std::string::npos) << real.out;

    const Inodes after = InodesIn(tree, "Urlaub");
    // New name to old name. The sizes are compared first, so with each name found there is no room
    // for a file not listed here.
    const std::map<std::string, std::string> becameOf = {
        {"Urlaub00001.jpg", "IMG_9999.jpg"},  {"Urlaub00002.jpg", "DSC_0042.jpg"},
        {"Urlaub00003.jpg", "Urlaub00003.jpg"}, {"Urlaub00004.png", "msg.png"},
        {"Urlaub00005.heic", "IMG_5000.heic"}, {"Urlaub00006.jpg", "IMG_0002.jpg"},
        {"Urlaub00007.jpg", "IMG_0001.jpg"},  {"0002.jpg", "0002.jpg"},
        {"Urlaub00008.jpg", "PXL_20260712_153012.jpg"}, {"notes.txt", "notes.txt"},
    };
    ASSERT_EQ(after.size(), becameOf.size());
    for (const auto& [now, was] : becameOf) {
        ASSERT_EQ(after.count(now), 1u) << now;
        EXPECT_EQ(after.at(now), before.at(was)) << now << " is not " << was;
    }

    const std::vector<std::string> journals = store.Names();
    // One journal after two runs: the dry run has left none.
    ASSERT_EQ(journals.size(), 1u);
    const std::string journal = tree.Read("state/" + journals[0]);
    // The leading newline ties the match to the start of a line; the + 1 below steps over it.
    const std::size_t settings = journal.find("\nSETTINGS\t");
    ASSERT_NE(settings, std::string::npos) << journal;
    const std::string settingsLine = journal.substr(settings + 1, journal.find('\n', settings + 1) - settings - 1);
    // The order is the last field of the line, so everything from the last tab on is compared.
    EXPECT_EQ(settingsLine.substr(settingsLine.rfind('\t')), "\torder=taken");

    const CliResult undo = Run({"--undo"}, false);
    EXPECT_EQ(undo.status, 0) << undo.err;
    // The same names on the same inodes as before the first run.
    EXPECT_EQ(InodesIn(tree, "Urlaub"), before);
}

// By date modified: the moment of the last write, two files of one second
// told apart by its fractions; no Exif date counts. As listed: the listing's order.
TEST_F(CliDateOrder, ByDateModifiedNumbersByTheLastWriteAndAsListedByTheListing) {
    ASSERT_TRUE(made);
    // Both runs here are dry, so the second starts from the same folder as the first.
    const CliResult dry = Run({"--order=modified", "-n"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // Without -k, Urlaub00003.jpg is renamed too, but its turn comes only at 0007. Until then it
    // holds its name, so the numbers go from 0002 to 0004 and nine files end at 0010.
    EXPECT_EQ(Results(dry),
              "\t0001 - DONE:  msg.png -> Urlaub00001.png\n"
              "\t0002 - DONE:  PXL_20260712_153012.jpg -> Urlaub00002.jpg\n"
              "\t0004 - DONE:  IMG_0001.jpg -> Urlaub00004.jpg\n"
              "\t0005 - DONE:  DSC_0042.jpg -> Urlaub00005.jpg\n"
              "\t0006 - DONE:  IMG_5000.heic -> Urlaub00006.heic\n"
              "\t0007 - DONE:  Urlaub00003.jpg -> Urlaub00007.jpg\n"
              "\t0008 - DONE:  IMG_0002.jpg -> Urlaub00008.jpg\n"
              "\t0009 - DONE:  0002.jpg -> Urlaub00009.jpg\n"
              "\t0010 - DONE:  IMG_9999.jpg -> Urlaub00010.jpg\n");
    // As listed, whatever the dates.
    EXPECT_EQ(Results(Run({"--order=listed", "-n"})),
              "\t0001 - DONE:  0002.jpg -> Urlaub00001.jpg\n"
              "\t0002 - DONE:  DSC_0042.jpg -> Urlaub00002.jpg\n"
              "\t0004 - DONE:  IMG_0001.jpg -> Urlaub00004.jpg\n"
              "\t0005 - DONE:  IMG_0002.jpg -> Urlaub00005.jpg\n"
              "\t0006 - DONE:  IMG_5000.heic -> Urlaub00006.heic\n"
              "\t0007 - DONE:  IMG_9999.jpg -> Urlaub00007.jpg\n"
              "\t0008 - DONE:  msg.png -> Urlaub00008.png\n"
              "\t0009 - DONE:  PXL_20260712_153012.jpg -> Urlaub00009.jpg\n"
              "\t0010 - DONE:  Urlaub00003.jpg -> Urlaub00010.jpg\n");
}

// The four words, each to its order; anything else is a usage error.
TEST(CliOrderOption, TakesListedNameTakenOrModifiedAndRefusesAnythingElseWithExitStatus2) {
    for (const auto& [word, order] : {std::pair{"listed", kOrderListed}, std::pair{"name", kOrderByName},
                                      std::pair{"taken", kOrderByTaken}, std::pair{"modified", kOrderByModified}}) {
        const std::string option = std::string("--order=") + word;
        const char* const argv[] = {"kadrix-cli", option.c_str(), "d"};
        const CommandLine line = ParseCommandLine(3, argv, {kPosixPathRules, Utf8Length, nullptr});
        EXPECT_EQ(line.action, CommandLine::Action::Run) << word << " " << line.error;
        EXPECT_EQ(line.settings.m_nOrder, order) << word;
    }
    // Without the option the order is the listing's.
    EXPECT_EQ(CommandLine().settings.m_nOrder, kOrderListed);

    TempTree tree;
    tree.Directory("Urlaub");
    tree.File("Urlaub/a.jpg", "a");
    struct Case {
        const char* option;
        const char* message;
    };
    // An unknown word, a known one in the wrong case, and an empty value.
    const Case cases[] = {
        {"--order=date", "kadrix-cli: option '--order' takes listed, name, taken or modified, not 'date'\n"},
        {"--order=Taken", "kadrix-cli: option '--order' takes listed, name, taken or modified, not 'Taken'\n"},
        {"--order=", "kadrix-cli: option '--order' takes listed, name, taken or modified, not ''\n"},
    };
    for (const Case& c : cases) {
        // Runs the built program through the shell, with its two outputs in separate files, so
        // that the message is shown to go to standard error and nothing to standard output.
        const std::string command = std::string("'") + KADRIX_CLI + "' " + c.option + " '" + tree.Path("Urlaub") +
                                    "' </dev/null >'" + tree.Path("out") + "' 2>'" + tree.Path("err") + "'";
        const int status = std::system(command.c_str());
        // What system returns is a wait status, so the exit status has to be taken out of it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.option;
        EXPECT_EQ(tree.Read("err"), c.message);
        EXPECT_EQ(tree.Read("out"), "");
    }
    // With --order as the last argument there is no value to take, which has a message of its own.
    const char* const missing[] = {"kadrix-cli", "d", "--order"};
    EXPECT_EQ(ParseCommandLine(3, missing, {kPosixPathRules, Utf8Length, nullptr}).error,
              "kadrix-cli: option '--order' needs listed, name, taken or modified");
    // The refused runs have renamed nothing.
    EXPECT_EQ(tree.Names("Urlaub"), std::vector<std::string>{"a.jpg"});
}

// Time stands still here, so the result cannot depend on how fast the test runs.
long long FakeNow() { return 0; }
int EightyColumns() { return 80; }

// While dates are read the progress line counts them, then the files again.
TEST(CliOrderProgress, TheProgressLineShowsTheReadingOfDates) {
    TempTree tree;
    std::FILE* file = std::fopen(tree.Path("terminal").c_str(), "w");
    FileOutput terminal(file);
    ProgressLine line(terminal, EightyColumns, FakeNow);
    // The count of 7 must not show while dates are read; the dates' own numbers take its place.
    RunProgress progress{7, "/home/u/Urlaub"};
    progress.datesRead = 3;
    progress.datesTotal = 1200;
    line.Draw(progress);
    // No dates are set in this one, which brings the line back to counting files.
    line.Draw({9, "/home/u/Urlaub"});
    // Closing writes out what stdio still buffers, before the file is read back.
    std::fclose(file);
    const std::string reading = "Reading dates... 3 of 1200 files, /home/u/Urlaub";
    const std::string scanning = "Scanning... 9 files, /home/u/Urlaub";
    EXPECT_EQ(tree.Read("terminal"),
              "\r" + reading + "\r" + scanning + std::string(reading.size() - scanning.size(), ' '));
}

}  // namespace
