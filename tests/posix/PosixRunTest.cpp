#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CraftedFiles.h"
#include "FewDescriptors.h"
#include "FixedClock.h"
#include "Format.h"
#include "InterferedFileSystem.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TempTree.h"

// Runs of the engine over the real POSIX file system, with the faults another
// program or the system can make meanwhile.

namespace {

class PosixRun : public testing::Test {
protected:
    PosixRun() {
        settings.m_strName = "X";
        settings.m_nStart = 1;
        settings.m_strFilter = ".JPG|";
    }

    RunOutcome Run(const std::string& top) {
        settings.m_strPath = top;
        return ScriptedRunScan(settings, host, fs, clock);
    }

    // The KEEP, DONE and ERROR lines, in order.
    std::vector<std::string> ResultLines() const {
        std::vector<std::string> result;
        for (const auto& line : host.lines) {
            if (!line.text.empty() && line.text[0] == '\t') result.push_back(line.text);
        }
        return result;
    }

    TempTree tree;
    InterferedFileSystem fs;
    ScriptedHost host;
    RunSettings settings;
    FixedClock clock;
};

TEST_F(PosixRun, ASubdirectorySwappedForALinkAfterTheListingIsNotEntered) {
    tree.Directory("top");
    tree.Directory("top/s1");
    tree.File("top/s1/a.jpg", "inside");
    tree.Directory("top/s2");
    tree.File("top/s2/b.jpg", "inside too");
    tree.Directory("elsewhere");
    tree.File("elsewhere/c.jpg", "not ours");
    // Between the listing of top and the descent into s1, s1 moves away and a
    // link to a directory outside the run takes its name.
    fs.beforeOpenSubdirectory = [&](const std::string& path) {
        if (path != tree.Path("top/s1")) return;
        ASSERT_EQ(rename(path.c_str(), tree.Path("s1-moved").c_str()), 0);
        tree.Link("top/s1", tree.Path("elsewhere"));
    };
    settings.m_bRecurse = 1;

    const RunOutcome outcome = Run(tree.Path("top"));

    EXPECT_EQ(tree.Names("elsewhere"), std::vector<std::string>{"c.jpg"});
    EXPECT_EQ(tree.Names("s1-moved"), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(tree.Names("top/s2"), std::vector<std::string>{"X00001.jpg"});
    const std::string notFound = "Der Pfad \"" + tree.Path("top/s1") + "\" konnte nicht gefunden werden.";
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, notFound);
    EXPECT_EQ(outcome.totals.unlistedDirectories, 1);
    EXPECT_EQ(outcome.totals.renamedFiles, 1);
}

TEST_F(PosixRun, ASubdirectoryExchangedAfterTheListingIsNotEnteredAndItsFilesAreErrors) {
    tree.Directory("top");
    tree.Directory("top/s1");
    tree.File("top/s1/a.jpg", "inside");
    tree.Directory("top/s2");
    tree.File("top/s2/b.jpg", "inside too");
    tree.Directory("outside");
    tree.File("outside/c.jpg", "not ours");
    tree.File("outside/d.jpg", "not ours either");
    tree.Directory("outside/deeper");
    tree.File("outside/deeper/e.jpg", "below, not ours");
    // Between the listing of top and the descent into s1, a directory from
    // outside the run changes places with it in one step.
    fs.beforeOpenSubdirectory = [&](const std::string& path) {
        if (path != tree.Path("top/s1")) return;
        ASSERT_EQ(renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, tree.Path("outside").c_str(), RENAME_EXCHANGE), 0);
    };
    settings.m_bRecurse = 1;

    const RunOutcome outcome = Run(tree.Path("top"));

    // What stands under s1's name now is untouched, and so is s1 itself.
    EXPECT_EQ(tree.Names("top/s1"), (std::vector<std::string>{"c.jpg", "d.jpg", "deeper"}));
    EXPECT_EQ(tree.Names("top/s1/deeper"), std::vector<std::string>{"e.jpg"});
    EXPECT_EQ(tree.Names("outside"), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(tree.Names("top/s2"), std::vector<std::string>{"X00001.jpg"});
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"\t0001 - ERROR:  c.jpg -> X00001.jpg",
                                                       "\t0002 - ERROR:  d.jpg -> X00002.jpg",
                                                       "\t0001 - DONE:  b.jpg -> X00001.jpg"}));
    EXPECT_EQ(host.errorReasons,
              (std::vector<std::string>{"c.jpg: Directory gone or replaced", "d.jpg: Directory gone or replaced"}));
    EXPECT_TRUE(host.HasLine("PATH: " + tree.Path("top/s1")));
    EXPECT_EQ(outcome.totals.failedFiles, 2);
    EXPECT_EQ(outcome.totals.renamedFiles, 1);
    EXPECT_EQ(outcome.totals.examinedPaths, 2);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PosixRun, AControlCharacterInANameIsShownEscapedAndTheFileRenamed) {
    tree.Directory("top");
    const std::string evil = "x\n\t0099 - DONE:  evil.jpg -> X00099.jpg\ny\x1b[2J.jpg";
    tree.File("top/" + evil, "content");
    const std::string log = tree.Path("run.log");
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;

    Run(tree.Path("top"));

    const std::string line = "\t0001 - DONE:  x\\n\\t0099 - DONE:  evil.jpg -> X00099.jpg\\ny\\x1b[2J.jpg -> X00001.jpg";
    EXPECT_EQ(ResultLines(), std::vector<std::string>{line});
    EXPECT_EQ(tree.Names("top"), std::vector<std::string>{"X00001.jpg"});
    EXPECT_EQ(tree.Read("top/X00001.jpg"), "content");
    const std::string written = tree.Read("run.log");
    EXPECT_NE(written.find("\n" + line + "\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\t0099"), std::string::npos) << written;
}

TEST_F(PosixRun, LinuxNamesAndPathsGoToTheFileSystemsOwnLimits) {
    // Deep enough that the full paths pass 259 bytes, with a name of 255 bytes
    // and one of 162 characters that are 272 bytes of UTF-8.
    std::string deep = "top";
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(50, 'd');
    tree.Directory("top");
    std::string path = "top";
    for (int i = 0; i < 6; ++i) tree.Directory(path += "/" + std::string(50, 'd'));
    const std::string longest = std::string(251, 'n') + ".jpg";
    std::string umlauts;
    for (int i = 0; i < 100; ++i) umlauts += "\xC3\xA4";  // 100 characters, 200 bytes
    tree.File(deep + "/" + longest, "255");
    tree.File(deep + "/b.jpg", "b");
    tree.File(deep + "/c.jpg", "c");
    // What no name on Linux can be: 256 bytes and more (240 + 5 + 251).
    settings.m_strName = std::string(40, 'P') + umlauts;  // 140 characters, 240 bytes
    settings.m_bRecurse = 1;
    const std::string tooLong = std::string(250, 'e');
    tree.File(deep + "/z." + tooLong, "z");
    settings.m_strFilter = ".JPG|." + std::string(250, 'E') + "|";

    const RunOutcome outcome = Run(tree.Path("top"));

    ASSERT_GT(tree.Path(deep + "/" + longest).size(), 259u);
    const std::string prefix = settings.m_strName;
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{
                                 "\t0001 - DONE:  b.jpg -> " + prefix + "00001.jpg",
                                 "\t0002 - DONE:  c.jpg -> " + prefix + "00002.jpg",
                                 "\t0003 - DONE:  " + longest + " -> " + prefix + "00003.jpg",
                                 "\t0004 - ERROR:  z." + tooLong + " -> " + prefix + "00004." + tooLong,
                             }));
    EXPECT_EQ(tree.Read(deep + "/" + prefix + "00003.jpg"), "255");
    EXPECT_EQ(tree.Read(deep + "/z." + tooLong), "z");
    EXPECT_EQ(outcome.totals.failedFiles, 1);
    EXPECT_EQ(host.errorReasons, std::vector<std::string>{"z." + tooLong + ": File name too long"});
}

TEST_F(PosixRun, ALogThatIsAFifoIsRefusedAtOnceAndTheRunGoesOn) {
    tree.Directory("top");
    tree.File("top/a.jpg");
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    settings.m_bLogging = 1;
    settings.m_strLogFile = tree.Path("fifo");

    const RunOutcome outcome = Run(tree.Path("top"));

    const std::string refused = "Die Protokolldatei \"" + tree.Path("fifo") + "\" konnte nicht geöffnet werden.";
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, refused);
    EXPECT_TRUE(host.HasLine(refused));
    EXPECT_EQ(tree.Names("top"), std::vector<std::string>{"X00001.jpg"});
    EXPECT_TRUE(outcome.logIncomplete);  // a log that never opened holds nothing of the run
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
}

TEST_F(PosixRun, TheRunsOwnLogIsNeverRenamed) {
    tree.Directory("top");
    tree.File("top/a.jpg", "a");
    const std::string log = tree.Path("top/zz.jpg");
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;

    const RunOutcome outcome = Run(tree.Path("top"));

    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"\t0001 - DONE:  a.jpg -> X00001.jpg",
                                                       "\t0002 - ERROR:  zz.jpg -> X00002.jpg"}));
    EXPECT_EQ(tree.Names("top"), (std::vector<std::string>{"X00001.jpg", "zz.jpg"}));
    EXPECT_EQ(host.errorReasons, std::vector<std::string>{"zz.jpg: The run's own log file"});
    const std::string written = tree.Read("top/zz.jpg");
    EXPECT_NE(written.find("\t0002 - ERROR:  zz.jpg -> X00002.jpg\n"), std::string::npos) << written;
    EXPECT_NE(written.find("-------------------------------- END "), std::string::npos) << written;
    EXPECT_EQ(outcome.totals.failedFiles, 1);
}

// The names in the order the result lines number them.
std::vector<std::string> NumberedNames(const std::vector<std::string>& resultLines) {
    std::vector<std::string> names;
    for (const std::string& line : resultLines) names.push_back(line.substr(15, line.find(" -> ") - 15));
    return names;
}

// By name natively: the letters of any script without regard to case, as the
// C library upper-cases them, and a byte that is no UTF-8 as it stands. The
// listing folds a to z alone; as listed keeps its order.
TEST_F(PosixRun, ByNameTheLettersFoldAsTheCLibraryUpperCasesThem) {
    tree.Directory("top");
    for (const char* name : {"\xC3\x89lan.jpg", "\xC3\xA9" "clair.jpg", "IMG_10.jpg", "img_9.jpg", "\xFF" "b.jpg"}) {
        tree.File(std::string("top/") + name);
    }
    settings.m_bSimulate = 1;
    const auto numbered = [&](int order) {
        settings.m_nOrder = order;
        host = ScriptedHost();
        Run(tree.Path("top"));
        return NumberedNames(ResultLines());
    };
    EXPECT_EQ(numbered(kOrderByName), (std::vector<std::string>{"img_9.jpg", "IMG_10.jpg", "\xC3\xA9" "clair.jpg",
                                                                 "\xC3\x89lan.jpg", "\xFF" "b.jpg"}));
    EXPECT_EQ(numbered(kOrderListed), (std::vector<std::string>{"IMG_10.jpg", "img_9.jpg", "\xC3\x89lan.jpg",
                                                                 "\xC3\xA9" "clair.jpg", "\xFF" "b.jpg"}));
    std::string key;
    fs.OrderKey("\xC3\xA4rger \xC3\x9F \xEF\xBF\xBD \xC3", key);  // ß has no upper case of one character
    EXPECT_EQ(key, "\xC3\x84RGER \xC3\x9F \xEF\xBF\xBD \xC3");
}

// A JPEG taken on 2026-07-12 at this many minutes past noon.
std::string JpegTakenMinutesPastNoon(int minutes) {
    TiffParts parts;
    parts.date = Format("2026:07:12 12:%02d:00", minutes) + '\0';
    const Bytes bytes = Jpeg({ExifApp1(MakeTiff(parts))});
    return std::string(bytes.begin(), bytes.end());
}

// Photos listed in the reverse of the order they were taken in.
class PosixDateOrder : public PosixRun {
protected:
    static constexpr int kPhotos = 40;

    PosixDateOrder() {
        tree.Directory("top");
        for (int i = 0; i < kPhotos; ++i) tree.File(Format("top/p%02d.jpg", i), JpegTakenMinutesPastNoon(kPhotos - i));
        settings.m_nOrder = kOrderByTaken;
        settings.m_bSimulate = 1;
    }

    static std::vector<std::string> AsTaken() {
        std::vector<std::string> names;
        for (int i = kPhotos - 1; i >= 0; --i) names.push_back(Format("p%02d.jpg", i));
        return names;
    }
};

// The files opened ahead take every descriptor: one that found none is read
// at its turn, once the window has narrowed, never dated by its last write.
TEST_F(PosixDateOrder, WithFewDescriptorsEveryDateIsStillRead) {
    RunOutcome outcome;
    {
        const FewDescriptors few(6);  // the top, and five for the files
        outcome = Run(tree.Path("top"));
    }
    EXPECT_EQ(NumberedNames(ResultLines()), AsTaken());
    EXPECT_EQ(outcome.totals.failedFiles, 0);
}

// Where not even the file in hand finds a descriptor, none held ahead, the
// directory's files are ERROR lines: none is renamed out of its place.
TEST_F(PosixDateOrder, WithNoDescriptorForAnyFileTheDirectoryIsReportedAndNothingRenamed) {
    settings.m_bSimulate = 0;
    std::vector<int> taken;
    RunOutcome outcome;
    {
        const FewDescriptors few(8);
        fs.beforeOpenToRead = [&](const std::string&) {
            for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
        };
        outcome = Run(tree.Path("top"));
        for (const int fd : taken) close(fd);
    }
    EXPECT_EQ(outcome.totals.renamedFiles, 0);
    EXPECT_EQ(outcome.totals.failedFiles, kPhotos);
    const std::vector<std::string> lines = ResultLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(lines.front(), "\t0001 - ERROR:  p00.jpg -> X00001.jpg");
    ASSERT_EQ(host.errorReasons.size(), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(host.errorReasons.front(), "p00.jpg: Too many open files");
    EXPECT_EQ(tree.Names("top").front(), "p00.jpg");
    EXPECT_EQ(tree.Names("top").size(), static_cast<std::size_t>(kPhotos));
}

// A FIFO named like a photo is never opened: the listing says what it is.
TEST_F(PosixDateOrder, AFifoNamedLikeAPhotoIsNeverOpened) {
    ASSERT_EQ(mkfifo(tree.Path("top/p20.5.jpg").c_str(), 0600), 0);
    std::vector<std::string> opened;
    fs.beforeOpenToRead = [&](const std::string& path) { opened.push_back(path.substr(path.rfind('/') + 1)); };

    Run(tree.Path("top"));

    EXPECT_EQ(opened.size(), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "p20.5.jpg"), 0);
    EXPECT_EQ(ResultLines().size(), static_cast<std::size_t>(kPhotos + 1));
}

// A file system of its own, small enough to fill: needs the right to mount.
class FullFileSystem : public PosixRun {
protected:
    void SetUp() override {
        tree.Directory("small");
        if (mount("kadrix-test", tree.Path("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount2(tree.Path("small").c_str(), MNT_DETACH);
    }
    bool mounted = false;
};

// tmpfs keeps a last write of -1e17 s, a year no struct tm holds: by date
// modified the moment alone counts, and it comes first.
TEST_F(FullFileSystem, ByDateModifiedALastWriteLocalTimeCannotShowSortsByItsMoment) {
    for (const auto& [name, seconds] : {std::pair{"a.jpg", 2000000000LL}, std::pair{"b.jpg", -100000000000000000LL},
                                        std::pair{"c.jpg", 1000LL}}) {
        tree.File(std::string("small/") + name);
        const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(std::string("small/") + name).c_str(), times, 0), 0);
    }
    struct stat st;
    ASSERT_EQ(stat(tree.Path("small/b.jpg").c_str(), &st), 0);
    ASSERT_EQ(st.st_mtim.tv_sec, -100000000000000000LL);
    settings.m_bSimulate = 1;
    settings.m_nOrder = kOrderByModified;

    Run(tree.Path("small"));

    EXPECT_EQ(NumberedNames(ResultLines()), (std::vector<std::string>{"b.jpg", "c.jpg", "a.jpg"}));
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(tree.Path("small"));
    ASSERT_NE(directory, nullptr);
    WriteTime written;
    ASSERT_TRUE(directory->LastWrite("b.jpg", written));
    EXPECT_EQ(written.seconds, -100000000000000000LL);
    EXPECT_FALSE(written.localKnown);
}

TEST_F(FullFileSystem, ALogThatCannotBeWrittenInFullIsReportedAndTheRenamingGoesOn) {
    tree.Directory("top");
    for (int i = 0; i < 200; ++i) tree.File("top/" + std::string(40, 'f') + std::to_string(i) + ".jpg");
    // Fill the small file system but for a little room: the log starts, then runs out.
    {
        std::FILE* filler = std::fopen(tree.Path("small/filler").c_str(), "w");
        ASSERT_NE(filler, nullptr);
        const std::string block(1024, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        ASSERT_EQ(truncate(tree.Path("small/filler").c_str(), 60 * 1024), 0);
    }
    const std::string log = tree.Path("small/run.log");
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;

    const RunOutcome outcome = Run(tree.Path("top"));

    EXPECT_TRUE(outcome.logIncomplete);
    EXPECT_EQ(outcome.totals.renamedFiles, 200);
    EXPECT_EQ(tree.Names("top").size(), 200u);
    EXPECT_EQ(tree.Names("top").front(), "X00001.jpg");
    const std::string incomplete =
        "Die Protokolldatei \"" + log + "\" konnte nicht vollständig geschrieben werden.";
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, incomplete);
    EXPECT_EQ(host.boxes.back().kind, BoxKind::Warning);
    EXPECT_TRUE(host.HasLine(incomplete));
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");
    EXPECT_EQ(tree.Read("small/run.log").find("END"), std::string::npos);
}

}  // namespace
