#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CraftedFiles.h"
#include "DateOrder.h"
#include "EngineFixture.h"
#include "RunSettings.h"

namespace {

// A JPEG whose Exif data holds this DateTimeOriginal and, unless empty, these sub-seconds.
Bytes JpegTaken(const std::string& date, const std::string& subSeconds = "") {
    TiffParts parts;
    parts.date = date + std::string(1, '\0');
    if (!subSeconds.empty()) parts.subSeconds = subSeconds + std::string(1, '\0');
    return Jpeg({ExifApp1(MakeTiff(parts))});
}

WriteTime Written(std::int64_t seconds, int nanosecond, const CalendarTime& local) {
    WriteTime time;
    time.seconds = seconds;
    time.nanosecond = nanosecond;
    time.local = local;
    return time;
}

class DateOrderTest : public EngineTest {
protected:
    // A file of C:\F with these bytes, and its last write unless none is given.
    void AddPhoto(const std::string& name, const Bytes& bytes, const WriteTime* written = nullptr) {
        fs.AddFile("C:\\F\\" + name);
        fs.SetContent("C:\\F\\" + name, bytes);
        if (written != nullptr) fs.SetLastWrite("C:\\F\\" + name, *written);
    }

    std::string TempLog() {
        const std::string path = testing::TempDir() + "kadrix-date-order-" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        std::remove(path.c_str());
        return path;
    }
};

// The Exif date with its sub-seconds, else the last write as the local
// clock showed it; equal dates in listing order; a file whose date cannot
// be told at all last. Each file is read once, its last write asked only
// where the Exif date is missing.
TEST_F(DateOrderTest, ByDateTakenOrdersByExifDateElseLastWriteLocalAndKeepsTheListingOrderForEqualDates) {
    settings.m_nOrder = kOrderByTaken;
    // The instants say nothing here: a camera's date has no zone, so it meets the local clock.
    const WriteTime early = Written(4000000000, 0, MakeDate(2026, 7, 12, 9, 0, 0));
    const WriteTime late = Written(1000, 0, MakeDate(2026, 7, 13, 0, 0, 0));
    AddPhoto("a.jpg", JpegTaken("2026:07:12 10:00:00", "5"));
    AddPhoto("b.jpg", JpegTaken("2026:07:12 10:00:00", "25"));  // .25 before .5
    AddPhoto("c.jpg", Text("no Exif at all"), &early);
    AddPhoto("h.jpg", JpegTaken("2026:07:11 08:00:00"));
    AddPhoto("d.jpg", JpegTaken("2026:07:11 08:00:00"));
    AddPhoto("f.jpg", JpegTaken("2026:02:30 08:00:00"), &late);  // no such day
    AddPhoto("g.jpg", {});  // no bytes, no last write
    AddPhoto("e.jpg", JpegTaken("2026:07:11 08:00:00"));
    fs.AddFile("C:\\F\\notes.txt");

    Run();

    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  h.jpg -> X00001.jpg", "\t0002 - DONE:  d.jpg -> X00002.jpg",
                                    "\t0003 - DONE:  e.jpg -> X00003.jpg", "\t0004 - DONE:  c.jpg -> X00004.jpg",
                                    "\t0005 - DONE:  b.jpg -> X00005.jpg", "\t0006 - DONE:  a.jpg -> X00006.jpg",
                                    "\t0007 - DONE:  f.jpg -> X00007.jpg", "\t0008 - DONE:  g.jpg -> X00008.jpg"}));
    EXPECT_EQ(fs.openToReadCalls, 8);
    EXPECT_EQ(fs.lastWriteCalls, 3);
    EXPECT_EQ(host.Texts().back(), "RENAMED FILES: 8");
}

// A sort that is not stable keeps small runs of equal dates by chance only:
// forty of one date, between others, keep their listing order. Each file is
// opened once, and only a few are open at a time, however many there are.
TEST_F(DateOrderTest, FilesOfOneDateKeepTheListingOrderHoweverManyThereAre) {
    settings.m_nOrder = kOrderByTaken;
    settings.m_bSimulate = 1;
    Names listed;
    Names expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "same" + std::to_string((i * 17) % 40) + ".jpg";  // not in name order
        AddPhoto(name, JpegTaken("2026:07:12 10:00:00"));
        listed.push_back(name);
        const std::string other = "other" + std::to_string(i) + ".jpg";
        AddPhoto(other, JpegTaken(i % 2 == 0 ? "2026:07:12 09:59:59" : "2026:07:12 10:00:01"));
    }
    for (int i = 0; i < 40; i += 2) expected.push_back("other" + std::to_string(i) + ".jpg");
    expected.insert(expected.end(), listed.begin(), listed.end());
    for (int i = 1; i < 40; i += 2) expected.push_back("other" + std::to_string(i) + ".jpg");

    Run();

    Names numbered;
    for (const std::string& line : ResultLines()) numbered.push_back(line.substr(15, line.find(" -> ") - 15));
    EXPECT_EQ(numbered, expected);
    EXPECT_EQ(fs.openToReadCalls, 80);
    EXPECT_EQ(fs.filesRead, 80);
    EXPECT_EQ(fs.mostOpenFiles, static_cast<int>(DateOrder::kFilesAhead) + 1);
    EXPECT_EQ(fs.openFiles, 0);
}

struct OrderCase {
    int order;
    Names numbered;  // the old names, in the order they got their numbers
    int opened;
};

// By date modified the moment counts, to the nanosecond, and no file is
// opened; by date taken a file without Exif goes by the local clock, which
// in the hour that repeats when summer time ends runs otherwise than the
// moment; as listed and by name nothing is read.
TEST_F(DateOrderTest, ByDateModifiedOrdersByTheMomentOfTheLastWriteAndReadsNoFile) {
    const WriteTime secondPass = Written(1792891800, 0, MakeDate(2026, 10, 25, 2, 30, 0));
    const WriteTime firstPass = Written(1792889100, 0, MakeDate(2026, 10, 25, 2, 45, 0));
    const WriteTime firstPassLater = Written(1792889100, 500, MakeDate(2026, 10, 25, 2, 45, 0, 500));
    AddPhoto("p.jpg", Text("p"), &secondPass);
    AddPhoto("r.jpg", Text("r"), &firstPassLater);
    AddPhoto("s.jpg", JpegTaken("2020:01:01 00:00:00"));  // no last write
    AddPhoto("q.jpg", JpegTaken("2026:10:25 02:40:00"), &firstPass);

    const OrderCase cases[] = {
        {kOrderByModified, {"q.jpg", "r.jpg", "p.jpg", "s.jpg"}, 0},
        {kOrderByTaken, {"s.jpg", "p.jpg", "q.jpg", "r.jpg"}, 4},
        {kOrderListed, {"p.jpg", "r.jpg", "s.jpg", "q.jpg"}, 0},
        {kOrderByName, {"p.jpg", "q.jpg", "r.jpg", "s.jpg"}, 0},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.order);
        settings.m_nOrder = c.order;
        settings.m_bSimulate = 1;
        fs.openToReadCalls = fs.lastWriteCalls = 0;
        host = ScriptedHost();
        Run();
        Names numbered;
        for (const std::string& line : ResultLines()) numbered.push_back(line.substr(15, line.find(" -> ") - 15));
        EXPECT_EQ(numbered, c.numbered);
        EXPECT_EQ(fs.openToReadCalls, c.opened);
        if (c.order == kOrderListed || c.order == kOrderByName) {
            EXPECT_EQ(fs.lastWriteCalls, 0);
            EXPECT_TRUE(host.dateSteps.empty());
        }
    }
}

// Each directory's files are ordered on their own and the subdirectories go
// in listing order; the numbers run on across them, the keep rules and taken
// targets work on the ordered list, and a directory the user says No to has
// no file read. The progress counts each directory's files as they are read.
TEST_F(DateOrderTest, EveryRuleOfTheScanWorksOnTheOrderedListOfEachDirectory) {
    settings.m_nOrder = kOrderByTaken;
    settings.m_bRecurse = 1;
    settings.m_bInitEachDirectory = 0;
    settings.m_bRenameForSure = 0;
    settings.m_bNoAsk = 0;
    AddPhoto("0002.jpg", JpegTaken("2026:07:12 14:00:00"));    // kept: 2 is below its number
    AddPhoto("X00002.jpg", JpegTaken("2026:07:11 10:00:00"));  // kept: its own name is its target
    AddPhoto("late.jpg", JpegTaken("2026:07:13 09:00:00"));
    AddPhoto("early.jpg", JpegTaken("2026:07:10 07:00:00"));
    for (const char* sub : {"C:\\F\\sub-b", "C:\\F\\sub-a", "C:\\F\\sub-c"}) fs.AddDirectory(sub);
    fs.SetOrder("C:\\F", {"sub-c", "sub-a", "sub-b"});
    for (const auto& [path, date] : {std::pair{"C:\\F\\sub-c\\y.jpg", "2026:07:02 00:00:00"},
                                     std::pair{"C:\\F\\sub-c\\z.jpg", "2026:07:01 00:00:00"},
                                     std::pair{"C:\\F\\sub-a\\no.jpg", "2026:07:01 00:00:00"},
                                     std::pair{"C:\\F\\sub-b\\w.jpg", "2026:01:01 00:00:00"}}) {
        fs.AddFile(path);
        fs.SetContent(path, JpegTaken(date));
    }
    host.answers = {BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Yes};

    Run();

    EXPECT_EQ(ResultLines(), (Names{"\t0001 - DONE:  early.jpg -> X00001.jpg", "\t0003 - KEEP:  X00002.jpg",
                                    "\t0003 - KEEP:  0002.jpg", "\t0003 - DONE:  late.jpg -> X00003.jpg",
                                    "\t0004 - DONE:  z.jpg -> X00004.jpg", "\t0005 - DONE:  y.jpg -> X00005.jpg",
                                    "\t0006 - DONE:  w.jpg -> X00006.jpg"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\sub-a\\no.jpg"));
    EXPECT_EQ(fs.openToReadCalls, 7);  // not no.jpg
    EXPECT_EQ(host.dateSteps,
              (Names{"C:\\F: 0 of 4 (0)", "C:\\F: 1 of 4 (0)", "C:\\F: 2 of 4 (0)", "C:\\F: 3 of 4 (0)",
                     "C:\\F: 4 of 4 (0)", "C:\\F\\sub-c: 0 of 2 (4)", "C:\\F\\sub-c: 1 of 2 (4)",
                     "C:\\F\\sub-c: 2 of 2 (4)", "C:\\F\\sub-b: 0 of 1 (6)", "C:\\F\\sub-b: 1 of 1 (6)"}));
}

// A stop while the dates are read leaves every file as it is, as a stop
// before the directory's first file would: no file line, no rename, no
// other directory; the summary and the log's end are written, and the run
// counts as stopped.
TEST_F(DateOrderTest, AStopWhileDatesAreReadRenamesNothingAndEndsTheRunWithItsSummary) {
    settings.m_nOrder = kOrderByTaken;
    settings.m_bRecurse = 1;
    settings.m_bLogging = 1;
    settings.m_strLogFile = TempLog();
    for (const char* name : {"d.jpg", "c.jpg", "b.jpg", "a.jpg"}) AddPhoto(name, JpegTaken("2026:07:12 10:00:00"));
    AddFiles("C:\\F\\sub", {"e.jpg"});
    host.stopWhen = [&] { return host.dateSteps.size() == 3; };  // after the second file

    const RunOutcome outcome = Run();

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(host.Status(), "SCAN CANCELED!");
    EXPECT_EQ(fs.filesRead, 2);
    EXPECT_EQ(fs.openFiles, 0);  // those opened ahead are closed again
    EXPECT_EQ(fs.renameCalls, 0);
    EXPECT_TRUE(ResultLines().empty());
    EXPECT_EQ(host.Texts(), (Names{"LOGFILE: " + settings.m_strLogFile, "", "PATH: C:\\F", "START: 00001", "", "",
                                   "EXAMINED PATHS: 1", "RENAMABLE FILES: 4", "RENAMED FILES: 0"}));
    EXPECT_EQ(fs.Names("C:\\F"), (Names{"d.jpg", "c.jpg", "b.jpg", "a.jpg", "sub"}));
    EXPECT_TRUE(fs.Exists("C:\\F\\sub\\e.jpg"));

    std::ifstream logFile(settings.m_strLogFile);
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("\nRENAMABLE FILES:    4\nRENAMED FILES:        0\n-------------------------------- END "),
              std::string::npos)
        << log;
    logFile.close();
    std::remove(settings.m_strLogFile.c_str());
}

}  // namespace
