/*
 * Checks the renaming scan against an in-memory file system (`fs`) and a host that records lines,
 * boxes and status. A test sets up `settings` and files, calls Run(), then compares the result
 * lines with the names left in `fs` and with the totals. `fs` lives through the whole test, so a
 * second Run() starts from the names the first one left. Tests that need a counter near its limit
 * or an order of their own skip Run() and call ScanOpenedDirectory with a hand-made
 * ScanEnvironment. Two helpers stand in for collaborators: a journal that checks each rename is
 * committed before it is made, and an order that puts the newest file first.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Ascii.h"
#include "EngineFixture.h"
#include "FileOrder.h"
#include "Protocol.h"
#include "Scan.h"
#include "Texts.h"

namespace {

using ScanTest = EngineTest;

// The two paddings differ: the result line shows at least four digits, the new file name at least
// five. The extension keeps its case, and notes.txt, which the filter does not take, uses up no
// number.
TEST_F(ScanTest, NumbersFilesInListingOrderUnderADirectoryHeader) {
    AddFiles("C:\\F", {"b.jpg", "a.JPG", "notes.txt"});
    RunOutcome outcome = Run();

    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(host.Texts(), (Names{"", "PATH: C:\\F", "START: 00001", "", "\t0001 - DONE:  b.jpg -> X00001.jpg",
                                   "\t0002 - DONE:  a.JPG -> X00002.JPG", "", "EXAMINED PATHS: 0",
                                   "RENAMABLE FILES: 2", "RENAMED FILES: 2"}));
    for (const auto& line : host.lines) EXPECT_TRUE(line.selected) << line.text;
    // Names() gives entries in listing order, and a renamed file stays in its old place. The
    // expected list therefore also shows which file got which name.
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00001.jpg", "X00002.JPG", "notes.txt"}));
}

// Both paddings are minimum widths, so 123456 is cut in neither the line nor the name.
TEST_F(ScanTest, EmptyPrefixGivesBareNumbersAndLargeNumbersPrintInFull) {
    settings.m_strName = "";
    settings.m_nStart = 123456;
    AddFiles("C:\\F", {"a.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t123456 - DONE:  a.jpg -> 123456.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\123456.jpg"));
}

// The target for X00001.jpg is its own name, which counts as taken. The file is kept and the
// counter moves on first, so the KEEP line already shows 0002, the number x.jpg then gets.
TEST_F(ScanTest, WithoutRenameForSureATakenTargetKeepsTheFile) {
    settings.m_bRenameForSure = 0;
    AddFiles("C:\\F", {"X00001.jpg", "x.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - KEEP:  X00001.jpg", "\t0002 - DONE:  x.jpg -> X00002.jpg"}));
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00001.jpg", "X00002.jpg"}));
}

// X00001.jpg finds 1 taken by itself and moves to 2. That frees 1, but the counter never goes
// back, so x.jpg gets 3.
TEST_F(ScanTest, RenameForSureTakesTheNextFreeNumberAndASecondRunCompacts) {
    AddFiles("C:\\F", {"X00001.jpg", "x.jpg"});
    Run();
    EXPECT_EQ(ResultLines(),
              (Names{"\t0002 - DONE:  X00001.jpg -> X00002.jpg", "\t0003 - DONE:  x.jpg -> X00003.jpg"}));

    // Now 1 is free: X00002.jpg moves there and frees 2, just in time for X00003.jpg.
    Run();
    EXPECT_EQ(ResultLines(),
              (Names{"\t0001 - DONE:  X00002.jpg -> X00001.jpg", "\t0002 - DONE:  X00003.jpg -> X00002.jpg"}));
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00001.jpg", "X00002.jpg"}));
}

// A name is kept when its first four characters read as a number that is not zero and lies below
// the counter. With the counter at 5, 3 and -1 qualify, while 7 is not below it and 0000 counts as
// no number. 03.jpg has only two characters before the extension, so it is renamed although 3 is
// below 7.
TEST_F(ScanTest, KeepRuleKeepsSmallNumberedNamesWithoutMovingTheCounter) {
    settings.m_bRenameForSure = 0;
    settings.m_nStart = 5;
    AddFiles("C:\\F", {"0003.jpg", "3abc.jpg", "-001.jpg", "0007.jpg", "0000.jpg", "03.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0005 - KEEP:  0003.jpg", "\t0005 - KEEP:  3abc.jpg", "\t0005 - KEEP:  -001.jpg",
                                    "\t0005 - DONE:  0007.jpg -> X00005.jpg", "\t0006 - DONE:  0000.jpg -> X00006.jpg",
                                    "\t0007 - DONE:  03.jpg -> X00007.jpg"}));
}

// The accented letter is two bytes in UTF-8. The first name has three characters in four bytes, so
// counting bytes would wrongly keep it; the second has four characters, and 123 is below the
// counter's 201.
TEST_F(ScanTest, KeepRuleCountsCharactersNotBytes) {
    settings.m_bRenameForSure = 0;
    settings.m_nStart = 200;
    AddFiles("C:\\F", {"12\xC3\xA9.jpg", "123\xC3\xA9.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0200 - DONE:  12\xC3\xA9.jpg -> X00200.jpg", "\t0201 - KEEP:  123\xC3\xA9.jpg"}));
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00200.jpg", "123\xC3\xA9.jpg"}));
}

// The same name at the same start is kept when m_bRenameForSure is 0, as the keep rule test shows.
TEST_F(ScanTest, KeepRuleDoesNotApplyWithRenameForSure) {
    settings.m_nStart = 5;
    AddFiles("C:\\F", {"0003.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0005 - DONE:  0003.jpg -> X00005.jpg"}));
}

// Names are compared without regard to case, as Windows does: x00001.JPG already takes X00001.JPG,
// so it is kept and the counter moves to 2.
TEST_F(ScanTest, ACaseVariantTakesTheTarget) {
    AddFiles("C:\\F", {"x00001.JPG", "a.jpg"});
    settings.m_bRenameForSure = 0;
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - KEEP:  x00001.JPG", "\t0002 - DONE:  a.jpg -> X00002.jpg"}));
}

// X00002.jpg finds 1 and 2 taken and goes to 3, X00001.jpg goes to 4, and the directory blocks 5,
// so c.jpg gets 6. The skipped numbers cost no rename attempt, and a single listing serves the
// whole directory.
TEST_F(ScanTest, TheViewAnswersTakenTestsSoEachFileCostsOneRename) {
    AddFiles("C:\\F", {"X00002.jpg", "X00001.jpg", "c.jpg", "d.jpg"});
    fs.AddDirectory("C:\\F\\X00005.jpg");  // a directory takes a name too
    Run();
    EXPECT_EQ(ResultLines(),
              (Names{"\t0003 - DONE:  X00002.jpg -> X00003.jpg", "\t0004 - DONE:  X00001.jpg -> X00004.jpg",
                     "\t0006 - DONE:  c.jpg -> X00006.jpg", "\t0007 - DONE:  d.jpg -> X00007.jpg"}));
    EXPECT_EQ(fs.renameCalls, 4);
    EXPECT_EQ(fs.listCalls, 1);
}

// A target is taken only if the whole name matches, extension included. X00004.gif therefore does
// not stop b.jpg from becoming X00004.jpg, though the .gif file itself ends up at 6 because the
// counter has moved on.
TEST_F(ScanTest, SimulationPredictsTheRealRun) {
    // X00002.jpg moves to 1 and frees 2 for a.jpg; 3 stays taken by X00003.jpg.
    AddFiles("C:\\F", {"X00002.jpg", "a.jpg", "b.jpg", "X00003.jpg", "X00004.gif"});
    settings.m_bNoAsk = 0;  // a simulation never asks
    settings.m_bSimulate = 1;
    Run();
    Names simulated = ResultLines();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.Texts().front(), "This is only a DEMONSTRATION...");
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00002.jpg", "a.jpg", "b.jpg", "X00003.jpg", "X00004.gif"}));
    EXPECT_EQ(fs.renameCalls, 0);
    // The summary counts simulated renames as renamed, so it too reads as a real run's would.
    EXPECT_EQ(host.Texts().back(), "RENAMED FILES: 5");

    // The simulation left the files untouched, so the real run starts from the same listing and
    // must give the same lines.
    settings.m_bSimulate = 0;
    settings.m_bNoAsk = 1;
    Run();
    EXPECT_EQ(ResultLines(), simulated);
    EXPECT_EQ(simulated, (Names{"\t0001 - DONE:  X00002.jpg -> X00001.jpg", "\t0002 - DONE:  a.jpg -> X00002.jpg",
                                "\t0004 - DONE:  b.jpg -> X00004.jpg", "\t0005 - DONE:  X00003.jpg -> X00005.jpg",
                                "\t0006 - DONE:  X00004.gif -> X00006.gif"}));
}

// A number is not tried again after an error: b.jpg gets 2 although X00001.jpg was never made. One
// failed file does not stop the run, which still ends as completed.
TEST_F(ScanTest, AFailedRenameIsAnErrorThatUsesUpItsNumber) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    fs.FailRenamesTo("C:\\F\\X00001.jpg");
    RunOutcome outcome = Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - ERROR:  a.jpg -> X00001.jpg", "\t0002 - DONE:  b.jpg -> X00002.jpg"}));
    EXPECT_EQ(outcome.totals.renamedFiles, 1);
    EXPECT_EQ(outcome.totals.failedFiles, 1);
    EXPECT_TRUE(fs.Exists("C:\\F\\a.jpg"));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
}

// The listing does not show X00001.jpg; it turns up only when the rename to it is tried. That
// refusal is treated as a taken name rather than an error, so a.jpg goes on to 2 and b.jpg to 3.
TEST_F(ScanTest, ATargetThatAppearsAfterTheListingIsTakenFromThenOn) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    fs.AppearOnRename("C:\\F\\X00001.jpg");
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - DONE:  a.jpg -> X00002.jpg", "\t0003 - DONE:  b.jpg -> X00003.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\X00001.jpg"));  // not replaced
}

// With m_bRenameForSure at 0, a target found taken only at the rename has the same effect as one
// seen in the listing: the file is kept and the counter moves to 2.
TEST_F(ScanTest, WithoutRenameForSureATargetThatAppearsKeepsTheFile) {
    settings.m_bRenameForSure = 0;
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    fs.AppearOnRename("C:\\F\\X00001.jpg");
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - KEEP:  a.jpg", "\t0002 - DONE:  b.jpg -> X00002.jpg"}));
}

// The first plan is a.jpg to 1, b.jpg to 2 and X00003.jpg to 4. Once 1 is refused, a.jpg takes 2,
// b.jpg finds 3 held again and takes 4, and X00003.jpg ends at 5.
TEST_F(ScanTest, ARefusedRenameTakesBackThePlanAfterItNamesAndAll) {
    // X00003.jpg was planned to move on to 4; taken back, its name takes 3
    // again when b.jpg is planned anew.
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "X00003.jpg"});
    fs.AppearOnRename("C:\\F\\X00001.jpg");
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - DONE:  a.jpg -> X00002.jpg", "\t0004 - DONE:  b.jpg -> X00004.jpg",
                                    "\t0005 - DONE:  X00003.jpg -> X00005.jpg"}));
    EXPECT_EQ(fs.renameCalls, 4);  // the refused one, then one for each file
}

// The plan gave a.jpg number 1, which would have left the counter at 2. Refused there and blocked
// at 2 by the directory, the file settles at 3, so the next directory must start at 4 and not at
// the planned value.
TEST_F(ScanTest, AFileSettledPastItsPlanMovesTheCounterOnForTheNextDirectory) {
    settings.m_bRecurse = 1;
    settings.m_bInitEachDirectory = 0;
    AddFiles("C:\\F", {"a.jpg"});
    fs.AddDirectory("C:\\F\\X00002.jpg");  // takes 2, and is visited next
    fs.AppearOnRename("C:\\F\\X00001.jpg");
    Run();
    EXPECT_EQ(host.Texts(), (Names{"", "PATH: C:\\F", "START: 00001", "", "\t0003 - DONE:  a.jpg -> X00003.jpg", "",
                                   "PATH: C:\\F\\X00002.jpg", "START: 00004", "", "", "EXAMINED PATHS: 1",
                                   "RENAMABLE FILES: 1", "RENAMED FILES: 1"}));
}

// The limit applies to the full path, not the bare name. Both files fail before any rename is
// tried, yet each uses up its number.
TEST_F(ScanTest, ANameTooLongForThePlatformIsAnErrorNeverShortened) {
    const std::string deep = "C:\\" + std::string(240, 'd');
    AddFiles(deep, {"a.jpg", "b.jpg"});
    settings.m_strPath = deep;
    settings.m_strName = std::string(10, 'p');
    // 243 + 1 + 10 + 5 + 4 = 263 characters: too long; a shorter prefix fits.
    Run();
    ASSERT_EQ(ResultLines().size(), 2u);
    EXPECT_EQ(ResultLines()[0], "\t0001 - ERROR:  a.jpg -> pppppppppp00001.jpg");
    EXPECT_EQ(ResultLines()[1], "\t0002 - ERROR:  b.jpg -> pppppppppp00002.jpg");
    EXPECT_EQ(fs.renameCalls, 0);

    // 243 + 1 + 1 + 5 + 4 = 254 characters, which fits in the same directory.
    settings.m_strName = "p";
    settings.m_nStart = 3;
    Run();
    EXPECT_EQ(ResultLines()[0], "\t0003 - DONE:  a.jpg -> p00003.jpg");
    EXPECT_EQ((deep + "\\p00003.jpg").size(), 254u);
}

// Starting at 2147483646, two files still fit. The third gets an ERROR line with 2147483648 and
// keeps its old name.
TEST_F(ScanTest, NumbersPastTheLargestIntegerAreErrors) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "c.jpg"});
    // Without Run(), the parts of a run are put together by hand. The filter has to be upper-cased
    // here, since extensions are matched in upper case.
    ScanEnvironment env{settings, UpperCasedAscii(settings.m_strFilter), fs, host};
    Protocol protocol(host);
    ScanTotals totals;
    // The counter is wider than int, so it can step past INT_MAX and be reported instead of
    // overflowing.
    long long counter = INT_MAX - 1;
    ScanOpenedDirectory(env, fs.OpenDirectory("C:\\F").get(), "C:\\F", counter, "X", false, protocol, totals);
    EXPECT_EQ(ResultLines(), (Names{"\t2147483646 - DONE:  a.jpg -> X2147483646.jpg",
                                    "\t2147483647 - DONE:  b.jpg -> X2147483647.jpg",
                                    "\t2147483648 - ERROR:  c.jpg -> X2147483648.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\c.jpg"));
    EXPECT_EQ(totals.renamedFiles, 2);
}

// The first file holds the last valid number itself, so the search moves to 2147483648 and fails
// there. That number is used up too, which is why a.jpg reports 2147483649.
TEST_F(ScanTest, SearchingAFreeNumberPastTheLargestIntegerIsAnError) {
    AddFiles("C:\\F", {"X2147483647.jpg", "a.jpg"});
    ScanEnvironment env{settings, UpperCasedAscii(settings.m_strFilter), fs, host};
    Protocol protocol(host);
    ScanTotals totals;
    long long counter = INT_MAX;
    ScanOpenedDirectory(env, fs.OpenDirectory("C:\\F").get(), "C:\\F", counter, "X", false, protocol, totals);
    EXPECT_EQ(ResultLines(), (Names{"\t2147483648 - ERROR:  X2147483647.jpg -> X2147483648.jpg",
                                    "\t2147483649 - ERROR:  a.jpg -> X2147483649.jpg"}));
    EXPECT_EQ(fs.renameCalls, 0);
}

// _index.jpg and #RENAME.gif have extensions the filter takes, but their names are reserved. The
// directory _MAIN_INDEX is neither entered nor counted, so examinedPaths covers only sub.
TEST_F(ScanTest, ReservedNamesAndUnfilteredFilesAreNeitherRenamedNorCounted) {
    AddFiles("C:\\F", {"_index.jpg", "#RENAME.gif", "_index.htm", "a.jpeg", "b.bmp"});
    AddFiles("C:\\F\\_MAIN_INDEX", {"c.jpg"});
    AddFiles("C:\\F\\sub", {"d.jpg"});
    settings.m_bRecurse = 1;
    RunOutcome outcome = Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  b.bmp -> X00001.bmp", "\t0001 - DONE:  d.jpg -> X00001.jpg"}));
    EXPECT_EQ(outcome.totals.renamableFiles, 2);
    EXPECT_EQ(outcome.totals.examinedPaths, 1);
    EXPECT_TRUE(fs.Exists("C:\\F\\_MAIN_INDEX\\c.jpg"));
}

// The empty entry before the bar matches an empty extension. The new name then has no extension
// either, and a.jpg no longer matches.
TEST_F(ScanTest, ABarAtTheStartOfTheFilterTakesFilesWithoutExtension) {
    settings.m_strFilter = "|";
    AddFiles("C:\\F", {"README", "a.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  README -> X00001"}));
}

TEST_F(ScanTest, TheDefaultFilterLeavesFilesWithoutExtensionAlone) {
    AddFiles("C:\\F", {"README", "a.jpg", "Makefile"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.jpg -> X00001.jpg"}));
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"README", "X00001.jpg", "Makefile"}));
}

// The empty entry may also stand between two bars; the entries around it keep their effect.
TEST_F(ScanTest, AFilterWithAnEntryOfNothingTakesFilesWithoutExtension) {
    settings.m_strFilter = ".GIF||.JPG|";
    AddFiles("C:\\F", {"README", "a.jpg", "b.txt"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  README -> X00001", "\t0002 - DONE:  a.jpg -> X00002.jpg"}));
}

// Only the comparison uses upper case: the renamed file keeps the extension as it was written.
TEST_F(ScanTest, AFilterTypedInLowerCaseMatchesAsUpperCase) {
    settings.m_strFilter = ".jpg|";
    AddFiles("C:\\F", {"a.JPG"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.JPG -> X00001.JPG"}));
}

// SetOrder puts s1 ahead of the files, yet the directory's own files are all numbered first. Then
// s1 and everything below it are finished before s2. With m_bInitEachDirectory at 0 one counter
// runs through the tree, so the numbers depend on this order.
TEST_F(ScanTest, RecursionVisitsDepthFirstAfterTheDirectoryItself) {
    settings.m_bRecurse = 1;
    settings.m_bInitEachDirectory = 0;
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "c.jpg"});
    AddFiles("C:\\F\\s1", {"d.jpg"});
    AddFiles("C:\\F\\s1\\deep", {"e.jpg"});
    AddFiles("C:\\F\\s2", {"f.jpg"});
    fs.SetOrder("C:\\F", {"s1", "a.jpg", "s2", "b.jpg", "c.jpg"});
    RunOutcome outcome = Run();
    EXPECT_EQ(host.Texts(),
              (Names{"", "PATH: C:\\F", "START: 00001", "", "\t0001 - DONE:  a.jpg -> X00001.jpg",
                     "\t0002 - DONE:  b.jpg -> X00002.jpg", "\t0003 - DONE:  c.jpg -> X00003.jpg", "",
                     "PATH: C:\\F\\s1", "START: 00004", "", "\t0004 - DONE:  d.jpg -> X00004.jpg", "",
                     "PATH: C:\\F\\s1\\deep", "START: 00005", "", "\t0005 - DONE:  e.jpg -> X00005.jpg", "",
                     "PATH: C:\\F\\s2", "START: 00006", "", "\t0006 - DONE:  f.jpg -> X00006.jpg", "",
                     "EXAMINED PATHS: 3", "RENAMABLE FILES: 6", "RENAMED FILES: 6"}));
    // The three subdirectories; the top directory itself is not counted.
    EXPECT_EQ(outcome.totals.examinedPaths, 3);
}

// The restart goes back to m_nStart, not to 1, so s begins at 7 again.
TEST_F(ScanTest, InitializeOnEachDirectoryRestartsTheCounter) {
    settings.m_bRecurse = 1;
    settings.m_nStart = 7;
    AddFiles("C:\\F", {"a.jpg", "b.jpg"});
    AddFiles("C:\\F\\s", {"c.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0007 - DONE:  a.jpg -> X00007.jpg", "\t0008 - DONE:  b.jpg -> X00008.jpg",
                                    "\t0007 - DONE:  c.jpg -> X00007.jpg"}));
}

// The typed prefix holds only for the top directory; each one below uses its own name, not its
// parent's. At a comma the two parts change places: "Meier, Hans" gives " Hans" followed by
// "Meier", and the space after the comma stays as the first character of the file name.
TEST_F(ScanTest, LikeDirectoryGivesSubdirectoriesTheirOwnNamesAtEveryDepth) {
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    settings.m_strName = "Top";
    AddFiles("C:\\F", {"a.jpg"});
    AddFiles("C:\\F\\Meier, Hans", {"b.jpg"});
    AddFiles("C:\\F\\Meier, Hans\\Rom", {"c.jpg"});
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.jpg -> Top00001.jpg", "\t0001 - DONE:  b.jpg ->  HansMeier00001.jpg",
                                    "\t0001 - DONE:  c.jpg -> Rom00001.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\Meier, Hans\\ HansMeier00001.jpg"));
}

// A prefix derived from a directory's name is checked as a typed one is.
// That directory's files get ERROR lines; its subdirectories, named after
// themselves, are renamed as ever.
TEST_F(ScanTest, ADerivedPrefixNoFileNameMayHoldRenamesNothing) {
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    settings.m_strName = "Top";
    AddFiles("C:\\F\\x*y", {"a.jpg"});
    AddFiles("C:\\F\\x*y\\Rom", {"b.jpg"});
    const RunOutcome outcome = Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - ERROR:  a.jpg -> x*y00001.jpg", "\t0001 - DONE:  b.jpg -> Rom00001.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\x*y\\a.jpg"));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Der Einleitungsname \"x*y\" ist als Dateiname ungültig (enthält unerlaubte Zeichen).");
    // The cause goes to the host separately, since the ERROR line shows only the two names.
    EXPECT_EQ(host.errorReasons, Names{"a.jpg: Name prefix holds a character no file name may hold"});
    EXPECT_EQ(outcome.totals.renamedFiles, 1);
    EXPECT_EQ(outcome.totals.failedFiles, 1);
}

// A directory the undo would not go through (on Windows a colon names a
// stream) is listed, but nothing in it or below it is renamed.
TEST_F(ScanTest, NothingInADirectoryOfNoPlainNameIsRenamed) {
    settings.m_bRecurse = 1;
    AddFiles("C:\\F\\x:y", {"a.jpg"});
    AddFiles("C:\\F\\x:y\\Rom", {"b.jpg"});
    AddFiles("C:\\F\\ok", {"c.jpg"});
    Run();
    // b.jpg has no line at all, because the scan does not go down into Rom from a directory it may
    // not rename in.
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - ERROR:  a.jpg -> X00001.jpg", "\t0001 - DONE:  c.jpg -> X00001.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\x:y\\Rom\\b.jpg"));
    EXPECT_EQ(host.errorReasons, Names{"a.jpg: Not a plain directory name (':' or a path separator)"});
}

// A name the undo would refuse to give back is never made: on Windows a
// colon names a stream of a file.
TEST_F(ScanTest, AFileWhoseNameIsNoPlainNameIsAnError) {
    AddFiles("C:\\F", {"a:b.jpg", "c.jpg"});
    Run();
    // The refused name still uses up number 1.
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - ERROR:  a:b.jpg -> X00001.jpg", "\t0002 - DONE:  c.jpg -> X00002.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\a:b.jpg"));
    EXPECT_EQ(host.errorReasons, Names{"a:b.jpg: Not a plain file name (':' or a path separator)"});
}

// The subdirectories are counted from the top directory's own listing, so examinedPaths can be 2
// after a single listing.
TEST_F(ScanTest, WithoutRecursionSubdirectoriesAreCountedButNotVisited) {
    AddFiles("C:\\F\\s1", {"a.jpg"});
    fs.AddDirectory("C:\\F\\s2");
    RunOutcome outcome = Run();
    EXPECT_EQ(outcome.totals.examinedPaths, 2);
    EXPECT_EQ(fs.listCalls, 1);
    EXPECT_TRUE(fs.Exists("C:\\F\\s1\\a.jpg"));
}

// A link may lead back to a directory above it, and following it could then go on without end. The
// single listing shows that only C:\F was read.
TEST_F(ScanTest, ALinkedDirectoryIsCountedButNeverDescendedInto) {
    settings.m_bRecurse = 1;
    AddFiles("C:\\F", {"a.jpg"});
    fs.AddLink("C:\\F\\loop");
    RunOutcome outcome = Run();
    EXPECT_EQ(outcome.totals.examinedPaths, 1);
    EXPECT_EQ(fs.listCalls, 1);
}

// The question has a "Pfade" line only when recursing, and "Dateien" counts only files the filter
// takes, so a.txt gives 0. After a No, the directory gets no PATH header and its subdirectories
// are not counted.
TEST_F(ScanTest, AskingShowsBothQuestionFormsAndNoLeavesTheTreeAlone) {
    settings.m_bNoAsk = 0;
    AddFiles("C:\\F", {"a.txt"});
    AddFiles("C:\\F\\s", {"b.jpg"});
    AddFiles("C:\\F\\s\\t", {"c.jpg"});

    Run();  // not recursing; answered No by default
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "Bitte beachten Sie: ALLE Dateien im Verzeichnis \"C:\\F\" werden umbenannt!\n\n"
              "Möchten Sie fortfahren?\n\nPfad: C:\\F\nDateien: 0");
    EXPECT_EQ(host.boxes[0].title, "Kadro für Windows");
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(host.Texts(), (Names{"", "EXAMINED PATHS: 0", "RENAMABLE FILES: 0", "RENAMED FILES: 0"}));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");

    // The boxes add up over runs in one test, so they must be emptied before the second run's are
    // counted.
    host.boxes.clear();
    settings.m_bRecurse = 1;
    // Answers are used in the order the questions come: Yes for C:\F, then No for s.
    host.answers = {BoxAnswer::Yes, BoxAnswer::No};
    RunOutcome outcome = Run();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].text,
              "Bitte beachten Sie: ALLE Dateien im Verzeichnis \"C:\\F\\s\" werden umbenannt!\n\n"
              "Möchten Sie fortfahren?\n\nPfad: C:\\F\\s\nPfade: 1\nDateien: 1");
    EXPECT_EQ(outcome.totals.examinedPaths, 1);  // s said No: its own subdirectory is not counted
    EXPECT_TRUE(fs.Exists("C:\\F\\s\\b.jpg"));
    EXPECT_TRUE(fs.Exists("C:\\F\\s\\t\\c.jpg"));
}

// The message goes to both a box and the line list, even with m_bLogging at 0, and its line is not
// selected. The directory is counted as unlisted, and the summary still follows.
TEST_F(ScanTest, AMissingDirectoryIsReportedAndTheRunStillCompletes) {
    settings.m_strPath = "C:\\nowhere";
    settings.m_bLogging = 0;
    RunOutcome outcome = Run();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Der Pfad \"C:\\nowhere\" konnte nicht gefunden werden.");
    EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(host.lines[0].text, host.boxes[0].text);
    EXPECT_FALSE(host.lines[0].selected);
    EXPECT_EQ(host.Texts(), (Names{"Der Pfad \"C:\\nowhere\" konnte nicht gefunden werden.", "",
                                   "EXAMINED PATHS: 0", "RENAMABLE FILES: 0", "RENAMED FILES: 0"}));
    EXPECT_EQ(outcome.totals.unlistedDirectories, 1);
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
}

// An empty drive root has no entries at all, so listing it looks the same as a missing path. An
// empty directory below a root does not have this problem.
TEST_F(ScanTest, AnEmptyDriveRootCannotBeListed) {
    fs.AddDirectory("D:\\");
    settings.m_strPath = "D:\\";
    Run();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Der Pfad \"D:\\\" konnte nicht gefunden werden.");
}

// A root path already ends in a backslash, so joining a name to it must not add another.
TEST_F(ScanTest, ARootDirectoryGivesPathsWithOneBackslash) {
    fs.AddFile("D:\\a.jpg");
    settings.m_strPath = "D:\\";
    Run();
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.jpg -> X00001.jpg"}));
    EXPECT_TRUE(fs.Exists("D:\\X00001.jpg"));
}

// A journal that checks the promise it is given: every rename it hears of is
// committed before the rename is made.
class CheckingJournal : public IRunJournal {
public:
    explicit CheckingJournal(MemoryFileSystem& fs) : m_fs(fs) {}

    // Keeps the top path, which EnterDirectory needs for level 0.
    bool Begin(const RunSettings&, const LocalTime&, const std::string& top, const FileIdentity&, std::uint64_t) override {
        begun = top;
        return true;
    }
    // Cuts the stack back to the parent, then adds the new level. After C:\F\s1\deep at depth 2,
    // entering s2 at depth 1 leaves only C:\F, and C:\F\s2 goes on top. Levels must be entered one
    // at a time: a skipped depth would make resize fill in empty paths.
    void EnterDirectory(std::size_t depth, std::string_view name, const FileIdentity&) override {
        levels.resize(depth);
        levels.push_back(depth == 0 ? begun : levels.back() + "\\" + std::string(name));
    }
    // Names come without a path and belong to the directory entered last, so full paths are built
    // now, before another directory is entered. Nothing counts as recorded until Commit.
    void Add(std::string_view oldName, std::string_view newName, const FileIdentity&) override {
        ++adds;
        const std::string directory = levels.back() + "\\";
        pending.push_back({directory + std::string(oldName), directory + std::string(newName)});
    }
    bool Commit() override {
        ++commits;
        for (const auto& [from, to] : pending) {
            // Not made yet: the file still has its old name.
            EXPECT_TRUE(m_fs.Exists(from)) << from;
            // A set drops duplicates while `adds` counts every call, so a rename recorded twice
            // makes the two numbers differ.
            committed.insert(from + " -> " + to);
        }
        pending.clear();
        return true;
    }
    bool End(const ScanTotals& totals, const LocalTime&) override {
        ended = totals.renamedFiles;
        return true;
    }
    std::string FailureMessage() const override { return "journal failed"; }
    std::string StoppedRunMessage() const override { return "journal failed, run stopped"; }
    bool IsJournalFile(const FileIdentity&) const override { return false; }

    std::string begun;
    std::vector<std::string> levels;  // the full path of each level entered
    // Stays -1 until End is called, which tells a run that renamed nothing from one that never
    // ended.
    int ended = -1;
    int commits = 0;
    int adds = 0;
    std::vector<std::pair<std::string, std::string>> pending;
    std::set<std::string> committed;

private:
    MemoryFileSystem& m_fs;
};

TEST_F(ScanTest, EveryRenameIsCommittedToTheJournalBeforeItIsMade) {
    // More files than one batch, with a rename refused and a target that
    // appears halfway, so that the plan is made again from there.
    Names names;
    for (int i = 0; i < 1200; ++i) names.push_back("f" + std::to_string(i) + ".jpg");
    AddFiles("C:\\F", names);
    fs.FailRenamesTo("C:\\F\\X00300.jpg");
    fs.AppearOnRename("C:\\F\\X00700.jpg");
    CheckingJournal journal(fs);

    const RunOutcome outcome = ScriptedRunScan(settings, host, fs, clock, &journal);

    EXPECT_EQ(journal.begun, "C:\\F");
    EXPECT_EQ(journal.ended, 1199);
    // Nothing recorded may be left uncommitted when the run ends.
    EXPECT_TRUE(journal.pending.empty());
    EXPECT_EQ(outcome.totals.renamedFiles, 1199);
    EXPECT_LT(journal.commits, 10);  // in batches, not one write per file
    // A plan made again after a refusal records no rename twice.
    EXPECT_EQ(static_cast<std::size_t>(journal.adds), journal.committed.size());
    int done = 0;
    for (const std::string& line : ResultLines()) {
        const std::size_t at = line.find(" - DONE:  ");
        if (at == std::string::npos) continue;
        // 10 is the length of " - DONE:  " and 4 that of " -> ". The check goes one way: each
        // rename reported as done must be committed, while the journal may also hold renames that
        // were refused afterwards.
        const std::string pair = line.substr(at + 10);
        const std::string from = "C:\\F\\" + pair.substr(0, pair.find(" -> "));
        const std::string to = "C:\\F\\" + pair.substr(pair.find(" -> ") + 4);
        EXPECT_EQ(journal.committed.count(from + " -> " + to), 1u) << line;
        EXPECT_TRUE(fs.Exists(to)) << line;
        ++done;
    }
    EXPECT_EQ(done, 1199);
    // The numbers run on as without a journal: 300 used up by the error, 700 taken.
    EXPECT_EQ(ResultLines()[299], "\t0300 - ERROR:  f299.jpg -> X00300.jpg");
    EXPECT_EQ(ResultLines()[699], "\t0701 - DONE:  f699.jpg -> X00701.jpg");
    EXPECT_EQ(ResultLines().back(), "\t1201 - DONE:  f1199.jpg -> X01201.jpg");
}

// The journal is passed in, yet the run neither begins nor commits it, since no rename will be
// made.
TEST_F(ScanTest, ASimulationWritesNoJournal) {
    AddFiles("C:\\F", {"a.jpg"});
    settings.m_bSimulate = 1;
    CheckingJournal journal(fs);
    ScriptedRunScan(settings, host, fs, clock, &journal);
    EXPECT_EQ(journal.begun, "");
    EXPECT_EQ(journal.commits, 0);
}

// An order that reads each file through its directory, as an order by date
// will: here by the identity the directory gives, the newest file first.
class NewestFirst : public IFileOrder {
public:
    // Pairs each file with its identity, sorts by falling identity and writes the files back in
    // the new order. The pairs hold copies because list.files is overwritten while they are read.
    // The stable sort leaves files with equal keys in listing order.
    OrderResult Order(IDirectory& directory, FileList& list, IRunHost&, const RunProgress&) override {
        std::vector<std::pair<std::uint64_t, ListedFile>> keyed;
        for (const ListedFile& file : list.files) {
            FileIdentity identity;
            EXPECT_TRUE(directory.Identify(list.Name(file).data(), identity)) << list.Name(file);
            keyed.emplace_back(identity.first, file);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) list.files[i] = keyed[i].second;
        ++calls;
        return OrderResult::Ordered;
    }
    int calls = 0;
};

TEST_F(ScanTest, FilesAreNumberedInTheOrderTheOrderStepGivesThem) {
    settings.m_bRecurse = 1;
    settings.m_bInitEachDirectory = 0;
    AddFiles("C:\\F", {"old.jpg", "X00001.jpg", "notes.txt", "mid.gif", "new.jpg"});  // oldest first
    AddFiles("C:\\F\\sub", {"first.jpg", "second.jpg"});
    // The listing order differs from the order of age, so numbering by the listing would give
    // other results and fail the test.
    fs.SetOrder("C:\\F", {"mid.gif", "new.jpg", "notes.txt", "old.jpg", "sub", "X00001.jpg"});
    NewestFirst order;
    ScanEnvironment env{settings, UpperCasedAscii(settings.m_strFilter), fs, host};
    env.order = &order;
    Protocol protocol(host);
    ScanTotals totals;
    long long counter = 1;
    CheckingJournal journal(fs);
    journal.begun = "C:\\F";  // as a run's Begin names the top
    env.journal = &journal;

    ScanOpenedDirectory(env, fs.OpenDirectory("C:\\F").get(), "C:\\F", counter, "X", true, protocol, totals);

    // X00001.jpg still takes 1 when new.jpg is numbered, and is then numbered itself.
    EXPECT_EQ(ResultLines(), (Names{"\t0002 - DONE:  new.jpg -> X00002.jpg", "\t0003 - DONE:  mid.gif -> X00003.gif",
                                    "\t0004 - DONE:  X00001.jpg -> X00004.jpg", "\t0005 - DONE:  old.jpg -> X00005.jpg",
                                    "\t0006 - DONE:  second.jpg -> X00006.jpg", "\t0007 - DONE:  first.jpg -> X00007.jpg"}));
    EXPECT_EQ(order.calls, 2);  // each directory's files, once
    EXPECT_EQ(journal.committed.size(), 6u);
    EXPECT_EQ(journal.committed.count("C:\\F\\X00001.jpg -> C:\\F\\X00004.jpg"), 1u);
    // The counter comes back to the caller: 1 was skipped, six files took 2 to 7, and 8 is the
    // next to use.
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"X00003.gif", "X00002.jpg", "notes.txt", "X00005.jpg", "sub", "X00004.jpg"}));
}

// A stop takes effect between files: c.jpg and everything in sub stay untouched, but the summary
// is still written. endCalls stays 0 although m_bCloseAfterScan is set, so a stopped run does not
// end the way a completed one may.
TEST_F(ScanTest, AStopAfterAFileEndsTheRunWithItsSummary) {
    AddFiles("C:\\F", {"a.jpg", "b.jpg", "c.jpg"});
    AddFiles("C:\\F\\sub", {"d.jpg"});
    settings.m_bRecurse = 1;
    settings.m_bCloseAfterScan = 1;
    host.stopWhen = [&] { return host.lastFilesHandled == 2; };

    const RunOutcome outcome = Run();

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  a.jpg -> X00001.jpg", "\t0002 - DONE:  b.jpg -> X00002.jpg"}));
    EXPECT_EQ(host.Texts().back(), "RENAMED FILES: 2");
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(host.endCalls, 0);
    EXPECT_TRUE(fs.Exists("C:\\F\\c.jpg"));
    EXPECT_TRUE(fs.Exists("C:\\F\\sub\\d.jpg"));
    EXPECT_EQ(host.lastFilesHandled, 2);
}

}  // namespace
