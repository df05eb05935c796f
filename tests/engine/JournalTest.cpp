/*
 * Checks the run journal at three levels: the text format of its fields, the reader that brings
 * versions 1 to 4 into one shape, and whole runs that rename in a memory file system while
 * journaling. The journals of those runs go to real files in the test temp directory, so a test
 * can read them back through ReadJournal or compare their raw text. A run passes through Begin,
 * Add, Commit and End, and the tests pin down what the file holds after each stage. Subclasses of
 * the file system and of the journal store step in at a rename or a write to observe the order or
 * to make one write fail. The last test covers the naming of journals and how many are kept.
 */
#include <cstdio>
#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FlatJournalStore.h"
#include "Journal.h"
#include "JournalReader.h"
#include "JournalKeeping.h"
#include "JournalNames.h"
#include "JournalFormat.h"

namespace {

namespace jf = journal_format;

// A file that cannot be opened gives an empty text, the same as an empty file, so a comparison
// with expected text fails instead of throwing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The running test's name is part of the path, so two tests with the same leaf do not share a
// file: "run.journal" becomes "kadrix_NamesTheTopDirectoryByItsFullPath_run.journal". It may be
// called only while a test is current, as current_test_info() is null otherwise; a fixture's
// member initialisers already qualify.
std::string TempPath(const std::string& leaf) {
    return testing::TempDir() + "kadrix_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           leaf;
}

// Journals before version 3 held what version 3 holds, as with the memory file system.
const EarlierJournalsAsToday kAsToday;

// The door the journals of these tests are written and read through.
IJournalStore& Files() {
    // Built at the first call and the same object for each later caller, so nothing depends on the
    // order in which globals are initialised.
    static FlatJournalStore files("files");
    return files;
}

TEST(JournalFormat, EscapesExactlyWhatWouldBreakALineOrAField) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The zero byte needs the explicit length 6 (three letters and three control bytes), since a
    // plain literal would end at it. "\xDF" and "e" are separate literals because a hex escape
    // takes in all hex digits that follow, and 'e' is one.
    const Case cases[] = {
        {"C:\\Fotos\\IMG 4711.JPG", "C:\\Fotos\\IMG 4711.JPG"},
        {"a\tb", "a%09b"},
        {"line\nbreak\r", "line%0Abreak%0D"},
        {"100%.jpg", "100%25.jpg"},
        {std::string("nul\0\x1F\x7F", 6), "nul%00%1F%7F"},
        {"Gr\xFC\xDF" "e \xC3\xA4", "Gr\xFC\xDF" "e \xC3\xA4"},  // bytes of any code page stay
        {"", ""},
    };
    // Both directions are checked, as the escaped text alone would not show that reading restores
    // it. '%' has to be escaped too: otherwise a file really named "a%09b" would come back with a
    // tab.
    for (const Case& c : cases) {
        std::string escaped;
        jf::AppendEscaped(escaped, c.text);
        EXPECT_EQ(escaped, c.escaped);
        std::string back;
        EXPECT_TRUE(jf::Unescape(escaped, back));
        EXPECT_EQ(back, c.text);
    }
    // In each of these a '%' lacks its two hex digits: it ends the text, has one character after
    // it, or is followed by 'G'. Unescape has to report that, not pass the text through.
    for (const char* bad : {"%", "50%", "%4", "%G1", "%%"}) {
        std::string out;
        EXPECT_FALSE(jf::Unescape(bad, out)) << bad;
    }
}

// Every byte value at every place of texts of every length up to two words
// and a bit: escaped exactly when it is below 0x20, 0x7F or '%'.
TEST(JournalFormat, EscapesEveryByteThatNeedsItWhereverItStands) {
    for (int value = 0; value < 256; ++value) {
        const bool escaped = value < 0x20 || value == 0x7F || value == '%';
        // Room for '%', two digits and the closing zero; value 10 gives "%0A".
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", value);
        const std::string expectedByte = escaped ? hex : std::string(1, static_cast<char>(value));
        for (std::size_t length = 1; length < 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at << " of " << length);
                std::string text(length, 'b');
                text[at] = static_cast<char>(value);
                // Starts out non-empty, so an AppendEscaped that replaced the text instead of
                // adding to it would be noticed.
                std::string out = "x";
                jf::AppendEscaped(out, text);
                // For byte 10 at place 2 of length 4 this expects "xbb%0Ab": the neighbours on
                // both sides must come through untouched.
                EXPECT_EQ(out, "x" + std::string(at, 'b') + expectedByte + std::string(length - 1 - at, 'b'));
            }
        }
    }
}

TEST(JournalFormat, IdentityAndTimeReadBackAsWritten) {
    // The first part is the largest 64-bit value and the second is zero, so neither a signed
    // conversion nor a dropped zero part would go unseen.
    const FileIdentity identity{18446744073709551615ULL, 0, 133802245070000000ULL, 7};
    std::string text;
    jf::AppendIdentity(text, identity);
    EXPECT_EQ(text, "18446744073709551615:0:133802245070000000:7");
    FileIdentity back;
    EXPECT_TRUE(jf::ParseIdentity(text, back));
    EXPECT_EQ(back, identity);
    // Journals of version 1 wrote three parts.
    EXPECT_TRUE(jf::ParseIdentity("1:2:3", back));
    // back still held 7 as its fourth part from the parse above, so the 0 here shows that a
    // three-part text sets the missing part and does not leave the old one.
    EXPECT_EQ(back, (FileIdentity{1, 2, 3, 0}));
    // Too few parts, an empty part at the end or in the middle, a letter, too many parts, a
    // trailing colon, and a number one above the 64-bit maximum, which must be refused and not
    // wrap to 0.
    for (const char* bad : {"1:2", "1:2:", "1::3", "a:2:3", "1:2:3:4:5", "1:2:3:", "18446744073709551616:0:0"}) {
        EXPECT_FALSE(jf::ParseIdentity(bad, back)) << bad;
    }

    // The five fields after the year have one digit each, which shows the padding to two; all six
    // values differ, so two swapped fields cannot pass.
    const LocalTime time{2026, 1, 2, 3, 4, 5};
    // AppendTime adds to what is there, so the identity has to be cleared away first.
    text.clear();
    jf::AppendTime(text, time);
    EXPECT_EQ(text, "2026-01-02 03:04:05");
    LocalTime read;
    EXPECT_TRUE(jf::ParseTime(text, read));
    const int fields[] = {read.year, read.month, read.day, read.hour, read.minute, read.second};
    EXPECT_EQ(std::vector<int>(std::begin(fields), std::end(fields)), (std::vector<int>{2026, 1, 2, 3, 4, 5}));
    // A time without its seconds and one with 'T' in place of the space are both refused.
    EXPECT_FALSE(jf::ParseTime("2026-01-02 03:04", read));
    EXPECT_FALSE(jf::ParseTime("2026-01-02T03:04:05", read));
}

// Journals before version 3 whose text was Latin-1 for 'ü' alone, as
// Windows-1252 is for the names below.
class LatinEarlierJournals : public EarlierJournalsAsToday {
public:
    // Only byte 0xFC changes, into the two bytes 0xC3 0xBC. Others are copied, which is why the
    // names expected below keep a raw 0xDF next to a converted 'ü'.
    void ToEngineText(std::string& text) const override {
        // Collected in a second string because the text grows: changing it in place would upset
        // the loop that walks it.
        std::string converted;
        for (const char c : text) converted += c == '\xFC' ? std::string("\xC3\xBC") : std::string(1, c);
        text = converted;
    }
};

// Whatever its version, a journal is read into today's shape: the engine's
// text, records by plain names in their directories, identities tagged with
// how they are asked for.
TEST(JournalReader, ReadsEveryVersionIntoTodaysShape) {
    const LatinEarlierJournals latin;
    const std::string path = TempPath("versions.journal");
    // Writes the text in binary, so line ends stay as given, and reads it back. The stream is a
    // temporary, closed at the end of its statement and thus before ReadJournal opens the file.
    // EXPECT_EQ is needed here, as the ASSERT macros return without a value and this lambda
    // returns one.
    const auto read = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        JournalContents contents;
        EXPECT_EQ(ReadJournal(Files(), path, kWindowsPathRules, latin, contents), JournalReadResult::Read);
        std::remove(path.c_str());
        return contents;
    };
    // Puts a record on one line as "directory | old name | new name", with " | outside" added for
    // records whose names are kept as full paths, so one comparison covers all four.
    const auto where = [](const JournalContents& journal, const JournalRecord& record) {
        return DirectoryPath(journal, record.directory, '\\') + " | " + record.oldName + " | " + record.newName +
               (record.outsideTop ? " | outside" : "");
    };

    // Full paths are placed under the top; what lies outside it, or across
    // two directories or through "..", keeps its paths.
    const JournalContents first = read(
        "KADRIX-JOURNAL\t1\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\xFC\n"
        "RENAME\t1:2:3\tC:\\F\xFC\\a.jpg\tC:\\F\xFC\\X00001.jpg\n"
        "RENAME\t4:5:0\tC:\\F\xFC\\s\\b\xFC.jpg\tC:\\F\xFC\\s\\X00002.jpg\n"
        "DIRECTORY\t1\t0:0:0:0\tignored\n"
        "RENAME\t6:7:8\tC:\\OUT\\c.jpg\tC:\\OUT\\X00003.jpg\n"
        "RENAME\t6:7:8\tC:\\F\xFC\\d.jpg\tC:\\F\xFC\\s\\X00004.jpg\n"
        "RENAME\t9:9:9\tC:\\F\xFC\\s\\..\\e.jpg\tC:\\F\xFC\\s\\..\\X00005.jpg\n"
        "RENAME\t9:9:9\tC:\\F\xFC\\s\\f.jpg\tC:\\F\xFC\\s\\X00006.jpg\n");
    EXPECT_EQ(first.topDirectory, "C:\\F\xC3\xBC");
    EXPECT_EQ(first.identities, RecordIdentities::EarlierByLeadingParts);
    // Eight lines follow the header, START and PATH do not count as renames, and the DIRECTORY
    // line in this version 1 text makes no record: the six RENAME lines give six.
    ASSERT_EQ(first.records.size(), 6u);
    const std::string top = "C:\\F\xC3\xBC";
    EXPECT_EQ(where(first, first.records[0]), top + " | a.jpg | X00001.jpg");
    EXPECT_EQ(where(first, first.records[1]), top + "\\s | b\xC3\xBC.jpg | X00002.jpg");
    EXPECT_EQ(where(first, first.records[2]), top + " | C:\\OUT\\c.jpg | C:\\OUT\\X00003.jpg | outside");
    // Old and new name lie in different directories, s being below the top, so no single directory
    // fits the record; it is set at the top with both full paths and marked as outside, though
    // both are under the top.
    EXPECT_EQ(where(first, first.records[3]), top + " | " + top + "\\d.jpg | " + top + "\\s\\X00004.jpg | outside");
    EXPECT_EQ(where(first, first.records[4]),
              top + " | " + top + "\\s\\..\\e.jpg | " + top + "\\s\\..\\X00005.jpg | outside");
    EXPECT_EQ(first.records[5].directory, first.records[1].directory);  // each level made once
    EXPECT_EQ(first.records[0].identity, (FileIdentity{1, 2, 3, 0}));

    // Names within directories already; only the text is another.
    const JournalContents second = read(
        "KADRIX-JOURNAL\t2\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\nTOP\t1:2:3:4\n"
        "DIRECTORY\t1\t5:6:7:8\tB\xFC" "cher\nRENAME\t9:9:9:0\tGr\xFC\xDF" "e.jpg\tX00001.jpg\n");
    EXPECT_EQ(second.identities, RecordIdentities::Earlier);
    ASSERT_EQ(second.records.size(), 1u);
    // The RENAME line names no directory; it belongs to the DIRECTORY line before it, whose name
    // is converted just like the file names.
    EXPECT_EQ(where(second, second.records[0]), "C:\\F\\B\xC3\xBC" "cher | Gr\xC3\xBC\xDF" "e.jpg | X00001.jpg");
    // A record holds an index into directories, and the identity 5:6:7:8 of its DIRECTORY line is
    // found there.
    EXPECT_EQ(second.directories[second.records[0].directory].identity, (FileIdentity{5, 6, 7, 8}));

    // Today's text is the engine's already: no byte of it is converted.
    const JournalContents third = read(
        "KADRIX-JOURNAL\t3\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\xFC\nTOP\t1:2:3:4\n"
        "RENAME\t9:9:9:9\ta\xFC.jpg\tX00001.jpg\n");
    EXPECT_EQ(third.identities, RecordIdentities::Version3);
    ASSERT_EQ(third.records.size(), 1u);
    EXPECT_EQ(where(third, third.records[0]), "C:\\F\xFC | a\xFC.jpg | X00001.jpg");
    // Zero stands for no bound, which is what a journal without a BORN-BEFORE line gives.
    EXPECT_EQ(third.bornBefore, 0u);

    // Version 4 bounds its files' births; a BORN-BEFORE in version 3 means nothing.
    const JournalContents fourth = read(
        "KADRIX-JOURNAL\t4\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\nTOP\t1:2:3:4\n"
        "BORN-BEFORE\t1797672012900901694\nRENAME\t9:9:0:0\ta.jpg\tX00001.jpg\n");
    EXPECT_EQ(fourth.identities, RecordIdentities::Current);
    // The number must arrive digit for digit: it needs 61 bits, more than a double can hold
    // exactly.
    EXPECT_EQ(fourth.bornBefore, 1797672012900901694u);
    ASSERT_EQ(fourth.records.size(), 1u);
    EXPECT_EQ(fourth.records[0].identity, (FileIdentity{9, 9, 0, 0}));
    EXPECT_EQ(read("KADRIX-JOURNAL\t3\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\nTOP\t1:2:3:4\n"
                   "BORN-BEFORE\t5\n").bornBefore, 0u);
}

// The SETTINGS record by today's meaning: until version 4, "order=name" was
// the listing's order.
TEST(JournalReader, ReadsTheSettingsRecordAsItsVersionMeantIt) {
    const std::string path = TempPath("settings.journal");
    struct Case {
        char version;
        const char* order;
        int expected;
    };
    // The version counts for "name" alone, which is the listed order in version 3 and the order by
    // name in version 4; "taken" means the same in both.
    const Case cases[] = {
        {'3', "name", kOrderListed},       {'3', "taken", kOrderByTaken}, {'3', "modified", kOrderByModified},
        {'4', "name", kOrderByName},       {'4', "listed", kOrderListed}, {'4', "taken", kOrderByTaken},
        {'4', "sideways", kOrderListed},  // a word no order has: the default
    };
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so each case replaces the one before and a single
        // removal after the loop is enough.
        std::ofstream(path, std::ios::binary)
            << "KADRIX-JOURNAL\t" << c.version << "\nSTART\t2026-12-18 09:05:07\nPATH\tC:\\F\nTOP\t1:2:3:4\n"
            << "SETTINGS\tname=U%09r\tstart=7\tfilter=.JPG|\trecurse=1\tlike-directory=0\tcontinue-numbering=1\t"
            << "keep-taken=1\task=0\tlog=\torder=" << c.order << "\n";
        JournalContents contents;
        ASSERT_EQ(ReadJournal(Files(), path, kWindowsPathRules, kAsToday, contents), JournalReadResult::Read);
        const RunSettings& s = contents.settings;
        EXPECT_EQ(s.m_nOrder, c.expected) << c.version << " " << c.order;
        // Values are escaped like file names: "U%09r" holds a tab, which unescaped would end the
        // field.
        EXPECT_EQ(s.m_strName, "U\tr");
        EXPECT_EQ(s.m_nStart, 7);
        EXPECT_EQ(s.m_strFilter, ".JPG|");
        EXPECT_EQ(s.m_bRecurse, 1);
        EXPECT_EQ(s.m_bNameLikeDirectory, 0);
        // Three switches are written with the opposite sense of their fields: continue-numbering=1
        // gives m_bInitEachDirectory 0, keep-taken=1 gives m_bRenameForSure 0, and ask=0 gives
        // m_bNoAsk 1. The other switches carry over as they are.
        EXPECT_EQ(s.m_bInitEachDirectory, 0);
        EXPECT_EQ(s.m_bRenameForSure, 0);
        EXPECT_EQ(s.m_bNoAsk, 1);
        EXPECT_EQ(s.m_bLogging, 0);
    }
    std::remove(path.c_str());
}

// A file system that, at each rename, reads the journal as another process
// would: the record must be there before the rename is made.
class WatchingFileSystem : public MemoryFileSystem {
public:
    // Has to be set before the first rename, since each rename reads the journal at this path.
    std::string journalPath;
    int renamesWithoutRecord = 0;

    RenameResult Rename(const std::string& from, const std::string& to) override {
        // Records may come for a batch of renames ahead of them.
        JournalContents journal;
        bool recorded = false;
        // Any result other than Read leaves recorded false, so a journal that is absent or
        // unreadable at this moment counts against the run just as one lacking the record does.
        if (ReadJournal(Files(), journalPath, Rules(), kAsToday, journal) == JournalReadResult::Read) {
            for (const JournalRecord& record : journal.records) {
                // A record holds plain names, while from and to are full paths, so "C:\F" and
                // "a.jpg" are joined to "C:\F\a.jpg" before comparing. Both names must match
                // within the same record.
                const std::string directory = DirectoryPath(journal, record.directory, '\\') + '\\';
                recorded = recorded || (directory + record.oldName == from && directory + record.newName == to);
            }
        }
        if (!recorded) ++renamesWithoutRecord;
        // The rename is made even when its record was not found, so the run takes its usual course
        // and the counter covers all its renames.
        return MemoryFileSystem::Rename(from, to);
    }
};

class JournalTest : public EngineTest {
protected:
    // Runs also when an ASSERT has left the test early. Journals that are locals of the test body
    // are destroyed by then, so the file is no longer held by them; where a test made no file, the
    // failed removal is ignored.
    void TearDown() override { std::remove(path.c_str()); }

    // The memory file system's identity of a file in C:\F, as the journal writes it.
    std::string IdOf(const std::string& name) {
        // Asked after the run under the new name: a rename in the memory file system keeps the id,
        // so IdOf("X00001.jpg") is the id a.jpg had. The other parts are zero there, hence the
        // ":0:0:0" in the expected text.
        FileIdentity identity;
        EXPECT_TRUE(fs.Identify("C:\\F\\" + name, identity)) << name;
        return std::to_string(identity.first);
    }

    std::string path = TempPath("run.journal");
};

TEST_F(JournalTest, ARunWritesItsSettingsEveryRenameAndItsTotalsInTheDocumentedLayout) {
    // Numbered in this order: a.jpg becomes X00001.jpg, the name with '%' and tab X00002.jpg,
    // c.txt misses the filter, X00003.jpg already has its name, and d.jpg fails at X00004.jpg.
    // That makes 4 renamable, 2 renamed and 1 failed.
    AddFiles("C:\\F", {"a.jpg", "50%\tb.jpg", "c.txt", "X00003.jpg", "d.jpg"});
    fs.FailRenamesTo("C:\\F\\X00004.jpg");
    settings.m_bRenameForSure = 0;
    settings.m_bLogging = 1;
    settings.m_strLogFile = TempPath("run.log");
    Journal journal(Files(), path);
    clock.time = {2026, 12, 18, 9, 5, 7};
    // The clock moves on during the run, so an END that repeated the start time would show
    // 09:05:07.
    host.onRead = [&](int) {
        clock.time = {2026, 12, 18, 9, 6, 0};  // the end takes a fresh time
        return true;
    };
    ScriptedRunScan(settings, host, fs, clock, &journal);
    std::remove(settings.m_strLogFile.c_str());

    // The kept X00003.jpg has no record; the failed rename of d.jpg has one.
    FileIdentity top;
    fs.Identify("C:\\F", top);
    // The file is compared whole, so a changed field order, separator or extra line fails here. A
    // change to the layout also has to keep journals already written readable.
    EXPECT_EQ(ReadText(path),
              "KADRIX-JOURNAL\t4\n"
              "START\t2026-12-18 09:05:07\n"
              "PATH\tC:\\F\n"
              "TOP\t" + std::to_string(top.first) + ":0:0:0\n"
              "BORN-BEFORE\t0\n"
              "SETTINGS\tname=X\tstart=1\tfilter=.JPG|.GIF|.BMP|\trecurse=0\tlike-directory=0\t"
              "continue-numbering=0\tkeep-taken=1\task=0\tlog=" + settings.m_strLogFile + "\torder=listed\n"
              "RENAME\t" + IdOf("X00001.jpg") + ":0:0:0\ta.jpg\tX00001.jpg\n"
              "RENAME\t" + IdOf("X00002.jpg") + ":0:0:0\t50%25%09b.jpg\tX00002.jpg\n"
              "RENAME\t" + IdOf("d.jpg") + ":0:0:0\td.jpg\tX00004.jpg\n"
              "END\t2026-12-18 09:06:00\trenamable=4\trenamed=2\texamined=0\tfailed=1\tstopped=0\n");
    EXPECT_EQ(journal.Path(), path);
}

// The top directory as the undo will name it: absolute and spelt as the file
// system has it, not as typed.
TEST_F(JournalTest, NamesTheTopDirectoryByItsFullPath) {
    AddFiles("C:\\Fotos", {"a.jpg"});
    // Lower case and a trailing backslash, neither of which may reach the journal: opening the
    // directory yields the spelling it was added with.
    settings.m_strPath = "c:\\fotos\\";
    Journal journal(Files(), path);
    ScriptedRunScan(settings, host, fs, clock, &journal);
    JournalContents contents;
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    EXPECT_EQ(contents.topDirectory, "C:\\Fotos");
    ASSERT_EQ(contents.records.size(), 1u);
}

TEST_F(JournalTest, EachRecordIsInTheFileBeforeItsRenameAlsoInATree) {
    // Stands in for the fixture's fs in this run, which therefore stays empty and serves below
    // only for its path rules.
    WatchingFileSystem watched;
    watched.journalPath = path;
    watched.AddDirectory("C:\\F");
    for (const char* file : {"C:\\F\\a.jpg", "C:\\F\\b.gif", "C:\\F\\s\\c.jpg", "C:\\F\\s\\t\\d.bmp"}) {
        // AddFile makes the directories s and s\t on the way, so they need no calls of their own.
        watched.AddFile(file);
    }
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    Journal journal(Files(), path);
    const RunOutcome outcome = ScriptedRunScan(settings, host, watched, clock, &journal);
    EXPECT_EQ(watched.renamesWithoutRecord, 0);
    // Four calls prove that the zero above comes from renames that were watched, and not from a
    // run that renamed nothing.
    EXPECT_EQ(watched.renameCalls, 4);
    EXPECT_FALSE(outcome.journalIncomplete);

    JournalContents contents;
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    ASSERT_EQ(contents.records.size(), 4u);
    EXPECT_EQ(DirectoryPath(contents, contents.records[3].directory, '\\'), "C:\\F\\s\\t");
    EXPECT_EQ(contents.records[3].oldName, "d.bmp");
    // With names taken from the directory, the file in t starts at t00001; the record sits under
    // two levels below the top and still rebuilds to the full path.
    EXPECT_EQ(contents.records[3].newName, "t00001.bmp");
    EXPECT_TRUE(contents.ended);
    EXPECT_EQ(contents.renamedFiles, 4);
    EXPECT_EQ(contents.topDirectory, "C:\\F");
}

TEST_F(JournalTest, ABatchReachesTheFileWithItsCommitAndTheEndWritesWhatIsLeft) {
    Journal journal(Files(), path);
    // Begin puts the header in the file at once: the read below succeeds before any Commit, and
    // finds no records because the two Adds are still held back.
    ASSERT_TRUE(journal.Begin(settings, clock.time, "C:\\F", {1, 2, 3, 4}, 0));
    journal.Add("a.jpg", "X00001.jpg", {7, 8, 9});
    journal.Add("b.jpg", "X00002.jpg", {10, 11, 12});
    JournalContents contents;
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    EXPECT_TRUE(contents.records.empty());

    // One Commit brings both records to the file; a rename may follow only after it, or a crash in
    // between would leave a rename without a record.
    EXPECT_TRUE(journal.Commit());
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[1].identity, (FileIdentity{10, 11, 12}));
    // A journal without its END line still reads, as after a run that was cut short; ended tells
    // the two apart.
    EXPECT_FALSE(contents.ended);

    // Records added from here on belong to G, one level below the top.
    journal.EnterDirectory(1, "G", {5, 6, 7, 8});
    journal.Add("c.jpg", "X00003.jpg", {13, 14, 15});
    // No Commit came after c.jpg, so End has to write it along with the totals.
    EXPECT_TRUE(journal.End({}, clock.time));
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    // contents held two records from the read before: 3 and not 5 shows that ReadJournal replaces
    // what was in it.
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(DirectoryPath(contents, contents.records[2].directory, '\\'), "C:\\F\\G");
    EXPECT_EQ(contents.records[2].oldName, "c.jpg");
    EXPECT_EQ(contents.topIdentity, (FileIdentity{1, 2, 3, 4}));
    EXPECT_EQ(contents.directories[contents.records[2].directory].identity, (FileIdentity{5, 6, 7, 8}));
    EXPECT_TRUE(contents.ended);
}

TEST_F(JournalTest, TheIdentityTheListingLacksComesFromTheDirectory) {
    AddFiles("C:\\F", {"a.jpg"});
    // The listing now hands out empty identities, so the run has to ask the directory for each
    // file it journals.
    fs.listsIdentities = false;
    FileIdentity listed;
    // Taken before the run, while the file still goes by this name.
    fs.Identify("C:\\F\\a.jpg", listed);
    Journal run(Files(), path);
    ScriptedRunScan(settings, host, fs, clock, &run);
    JournalContents contents;
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    ASSERT_EQ(contents.records.size(), 1u);
    // Without this check two empty identities would compare equal below and the test would prove
    // nothing.
    EXPECT_TRUE(listed.IsKnown());
    EXPECT_EQ(contents.records[0].identity, listed);

    // The journal writes what it is handed (a journal without its top's
    // identity would not be read).
    Journal journal(Files(), path);
    ASSERT_TRUE(journal.Begin(settings, clock.time, "C:\\F", {1, 2, 3, 4}, 0));
    journal.Add("gone.jpg", "X00002.jpg", {});
    journal.Add("a.jpg", "X00003.jpg", {4, 5, 6});
    EXPECT_TRUE(journal.End({}, clock.time));
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    // Two records and not three: a journal begun on an existing path replaces the run's journal
    // there.
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[0].identity, FileIdentity());  // nothing there to ask about
    EXPECT_EQ(contents.records[1].identity, (FileIdentity{4, 5, 6}));
}

TEST_F(JournalTest, OnlyRenamesThatAreMadeAreJournaled) {
    AddFiles("C:\\F", {"a.jpg"});
    settings.m_bSimulate = 1;
    Journal journal(Files(), path);
    ScriptedRunScan(settings, host, fs, clock, &journal);
    // A stream that cannot open the path shows that no file was made at all, not even one with a
    // header and no renames.
    EXPECT_FALSE(std::ifstream(path).good());
    ScriptedTestButtonRun(settings, host, fs, clock, &journal);
    EXPECT_FALSE(std::ifstream(path).good());

    settings.m_bSimulate = 0;
    // The simulated runs left a.jpg under its old name, so this run, the first to rename, has
    // exactly one record to write.
    ScriptedTestButtonRun(settings, host, fs, clock, &journal);
    JournalContents contents;
    ASSERT_EQ(ReadJournal(Files(), path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    EXPECT_EQ(contents.records.size(), 1u);
}

// A run without its journal could not be undone: where the journal cannot
// be made, the run renames nothing, or asks first (No the default) and
// renames only after a Yes. The log, opened before, is closed whole.
TEST_F(JournalTest, AJournalThatCannotBeMadeRenamesNothingOrAsksFirst) {
    // The directory does not exist, so opening a file in it fails; the refusing store below covers
    // the other way, where the store picks the name itself.
    const std::string unwritable = testing::TempDir() + "no/such/dir/run.journal";
    FlatJournalStore refusing("refusing");
    refusing.refuseCreate = true;
    const std::string log = TempPath("without-journal.log");
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;
    struct Case {
        bool toStore;
        WithoutJournal withoutJournal;
        std::deque<BoxAnswer> answers;
        bool renamed;
    };
    const Case cases[] = {
        {false, WithoutJournal::Refuse, {}, false},
        {true, WithoutJournal::Refuse, {BoxAnswer::Yes}, false},  // nothing asked
        {true, WithoutJournal::Ask, {BoxAnswer::No}, false},
        {false, WithoutJournal::Ask, {}, false},  // a box closed without an answer is No
        {true, WithoutJournal::Ask, {BoxAnswer::Yes}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.toStore ? "store" : "file") << " ask="
                                        << (c.withoutJournal == WithoutJournal::Ask) << " answers=" << c.answers.size());
        MemoryFileSystem fresh;
        // Gives each case an empty file system; a file already renamed by an earlier case would
        // blur the checks on a.jpg and X00001.jpg.
        std::swap(fs, fresh);
        AddFiles("C:\\F", {"a.jpg"});
        // The log is opened for appending, so the END line and totals of the case before would
        // otherwise satisfy the searches below.
        std::remove(log.c_str());
        Journal toFile(Files(), unwritable);
        Journal toStore(refusing);
        // The message must name the file that could not be made: the given path, or for a store
        // the name formed from the start time.
        const std::string named = c.toStore ? refusing.PathOf("2026-12-18_09-05-07.000.journal") : unwritable;
        // Clears the boxes and lines of the case before. The answers come afterwards, as this
        // assignment would wipe them.
        host = ScriptedHost();
        host.answers = c.answers;
        const RunOutcome outcome =
            ScriptedRunScan(settings, host, fs, clock, c.toStore ? &toStore : &toFile, c.withoutJournal);

        const std::string failure = "Das Journal \"" + named + "\" konnte nicht angelegt werden.";
        // One box in each case: a question answered with No is not followed by a warning as well.
        ASSERT_EQ(host.boxes.size(), 1u);
        if (c.withoutJournal == WithoutJournal::Ask) {
            EXPECT_EQ(host.boxes[0].kind, BoxKind::QuestionDefaultNo);
            EXPECT_EQ(host.boxes[0].text,
                      failure + "\n\nTrotzdem umbenennen? Dieser Lauf lässt sich dann nicht rückgängig machen.");
        } else {
            EXPECT_EQ(host.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(host.boxes[0].text, failure +
                                              " Ohne Journal ließe sich der Lauf nicht rückgängig machen; es wurde "
                                              "nichts umbenannt.");
        }
        const std::vector<std::string> lines = host.Texts();  // the protocol says it too
        EXPECT_NE(std::find(lines.begin(), lines.end(), host.boxes[0].text), lines.end());
        EXPECT_EQ(fs.Exists("C:\\F\\X00001.jpg"), c.renamed);
        EXPECT_EQ(fs.Exists("C:\\F\\a.jpg"), !c.renamed);
        EXPECT_EQ(outcome.completed, c.renamed);
        EXPECT_EQ(outcome.journalNotMade, !c.renamed);
        // The two flags exclude each other here: journalNotMade marks a run that stopped for want
        // of a journal, journalIncomplete one that renamed without its records.
        EXPECT_EQ(outcome.journalIncomplete, c.renamed);
        EXPECT_EQ(host.Status(), c.renamed ? "SCAN COMPLETED!" : "SCAN CANCELED!");
        const std::string logText = ReadText(log);
        EXPECT_NE(logText.find(c.renamed ? "RENAMED FILES:        1\n" : "RENAMED FILES:        0\n"), std::string::npos)
            << logText;
        EXPECT_NE(logText.find("----- END "), std::string::npos) << logText;
    }
    EXPECT_TRUE(refusing.Files().empty());
    std::remove(log.c_str());
}

// Journals written anew through a file whose failingWrite-th write fails,
// the only one that does.
class FailingOnceFiles : public FlatJournalStore {
public:
    // Writes are counted from 1, so 3 means the third write fails.
    explicit FailingOnceFiles(int failingWrite) : FlatJournalStore("failing-once"), m_failingWrite(failingWrite) {}

    std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) override {
        std::unique_ptr<IJournalFile> real = FlatJournalStore::OpenToWrite(path);
        // A null from the real store is passed on and not wrapped, since File calls m_real without
        // checking it.
        return real != nullptr ? std::make_unique<File>(std::move(real), *this) : nullptr;
    }

private:
    class File : public IJournalFile {
    public:
        File(std::unique_ptr<IJournalFile> real, FailingOnceFiles& files) : m_real(std::move(real)), m_files(files) {}
        bool Write(std::string_view text) override {
            // The count rises on each call, and && skips the real write on the chosen one, so none
            // of its text reaches the file. It lives in the store and not in the file, so it runs
            // on across files opened from the same store.
            return ++m_files.m_writes != m_files.m_failingWrite && m_real->Write(text);
        }
        long long Read(char* buffer, std::size_t size) override { return m_real->Read(buffer, size); }
        bool Close() override { return m_real->Close(); }
        bool InUse() override { return m_real->InUse(); }
        bool Identify(FileIdentity& identity) override { return m_real->Identify(identity); }

    private:
        // Owns the real file, but merely refers to the store for the count, so the store has to
        // outlive the files it opens; the test below declares it before the journal for that.
        std::unique_ptr<IJournalFile> m_real;
        FailingOnceFiles& m_files;
    };

    int m_failingWrite;
    int m_writes = 0;
};

// A write that fails ends the journal there: records written after it would
// leave a gap that hides the renames in it from every undo.
TEST_F(JournalTest, AWriteThatFailsOnceEndsTheJournalLeavingNoGap) {
    std::vector<std::string> names;
    // Enough files for several batches, and all the numbers have five digits, f10000 to f11299.
    for (int i = 0; i < 1300; ++i) names.push_back("f" + std::to_string(10000 + i) + ".jpg");
    AddFiles("C:\\F", names);
    FailingOnceFiles files(3);  // the header, the first batch of records, then the second
    Journal journal(files, path);
    const RunOutcome run = ScriptedRunScan(settings, host, fs, clock, &journal);
    EXPECT_TRUE(run.journalIncomplete);

    JournalContents contents;
    ASSERT_EQ(ReadJournal(files, path, fs.Rules(), kAsToday, contents), JournalReadResult::Read);
    ASSERT_GT(contents.records.size(), 0u);
    // More than none shows the first batch arrived, fewer than all shows the run did not write
    // everything after the failure.
    ASSERT_LT(contents.records.size(), names.size());
    // The records have to be an unbroken start of the list. Had a later batch been written after
    // the lost one, the first record behind the gap would carry a later name than names[i].
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        ASSERT_EQ(contents.records[i].oldName, names[i]) << "record " << i;
    }
    // The END line is a write too, and after a failure it must stay out, or the journal would pass
    // for a finished one.
    EXPECT_FALSE(contents.ended);
}

TEST(JournalNames, NamesByStartTimeCountOnWithinASecondAndKeepTheLatestTwenty) {
    FlatJournalStore store("naming");
    // Older journals, some of one second, and files that are no journals.
    for (int day = 1; day <= 19; ++day) store.AddFile(JournalFileName({2026, 11, day, 12, 0, 0}, 1));
    // Names without the ".000" part count as journals too. _9 and _10 must be ordered as numbers:
    // as text, _10 would come before _9.
    store.AddFile("2026-10-01_00-00-00_9.journal");
    store.AddFile("2026-10-01_00-00-00_10.journal");
    // None of these is a journal's name, the last because of its leading zero, so clearing out old
    // journals must leave them alone.
    for (const char* other : {"notes.txt", "2026-10-01_00-00-00.journal.bak", "2026-10-01_00-00-00_01.journal"}) {
        store.AddFile(other);
    }

    const LocalTime started{2026, 12, 18, 9, 5, 7};
    std::string first;
    std::string second;
    std::unique_ptr<IJournalFile> a = CreateJournalFile(store, started, first);
    // Same start time as the first, so the name is taken and gets the suffix _2; the first one has
    // no suffix.
    std::unique_ptr<IJournalFile> b = CreateJournalFile(store, started, second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a.reset();
    b.reset();
    EXPECT_EQ(first, store.PathOf("2026-12-18_09-05-07.000.journal"));
    EXPECT_EQ(second, store.PathOf("2026-12-18_09-05-07.000_2.journal"));

    // 23 journals came to 20: the three oldest went, _9 before _10; the rest stayed.
    const std::vector<std::string> latest = JournalsLatestFirst(store);
    // The two new journals and the eighteen of 2 to 19 November make up the twenty.
    ASSERT_EQ(latest.size(), kJournalsKept);
    EXPECT_EQ(latest[0], second);
    EXPECT_EQ(latest[1], first);
    EXPECT_EQ(latest[2], store.PathOf("2026-11-19_12-00-00.000.journal"));
    EXPECT_EQ(latest.back(), store.PathOf("2026-11-02_12-00-00.000.journal"));
    EXPECT_EQ(store.Files().count("2026-11-01_12-00-00.000.journal"), 0u);
    EXPECT_EQ(store.Files().count("2026-10-01_00-00-00_10.journal"), 0u);
    for (const char* other : {"notes.txt", "2026-10-01_00-00-00.journal.bak", "2026-10-01_00-00-00_01.journal"}) {
        EXPECT_EQ(store.Files().count(other), 1u) << other;
    }

    // A clock set back: the new journal looks oldest and still stays.
    std::string early;
    std::unique_ptr<IJournalFile> c = CreateJournalFile(store, {2001, 1, 1, 0, 0, 0}, early);
    ASSERT_NE(c, nullptr);
    c.reset();
    EXPECT_EQ(JournalsLatestFirst(store).back(), early);
    // Still twenty, with the new one last: another journal had to go in its place, although by
    // name this one was the oldest.
    EXPECT_EQ(JournalsLatestFirst(store).size(), kJournalsKept);
}

}  // namespace
