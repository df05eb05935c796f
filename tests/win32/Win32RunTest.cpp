#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScriptedHost.h"
#include "Run.h"
#include "TestFiles.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"

namespace {

// Runs of the engine against the real file system, as the program makes them.
class Win32RunTest : public ::testing::Test {
protected:
    Win32RunTest() {
        settings.m_strName = "X";
        settings.m_nStart = 1;
    }

    RunOutcome Scan(const std::string& path) {
        settings.m_strPath = path;
        host = ScriptedHost();
        return ScriptedRunScan(settings, host, fileSystem, clock);
    }

    bool Listed(const std::string& line) const {
        const auto texts = host.Texts();
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }

    TempDirectory dir;
    RunSettings settings;
    ScriptedHost host;
    Win32FileSystem fileSystem;
    Win32Clock clock;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::vector<std::string> SplitAtCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line break";
    return lines;
}

// x00001.JPG is X00001.JPG's entry: without "Rename each file for sure" it is
// kept, with it the file moves on to the next free number.
TEST_F(Win32RunTest, CaseVariantOfTheTargetIsTaken) {
    WriteFile(dir / "x00001.JPG");
    settings.m_bRenameForSure = 0;
    Scan(dir.Path());
    EXPECT_TRUE(Listed("\t0002 - KEEP:  x00001.JPG"));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"x00001.JPG"});

    settings.m_bRenameForSure = 1;
    Scan(dir.Path());
    EXPECT_TRUE(Listed("\t0002 - DONE:  x00001.JPG -> X00002.JPG"));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"X00002.JPG"});
}

// A prefix beyond the BMP is its own name, not its case partner's: the file
// named with one is no target of the other, and takes the first number.
TEST_F(Win32RunTest, AnAstralPrefixIsNotItsCasePartner) {
    const std::string upper = "\xF0\x90\x90\x80";  // U+10400
    const std::string lower = "\xF0\x90\x90\xA8";  // U+10428
    WriteFile(dir / (upper + "00001.jpg"), "file");
    settings.m_strName = lower;
    settings.m_bRenameForSure = 0;
    Scan(dir.Path());
    EXPECT_TRUE(Listed("\t0001 - DONE:  " + upper + "00001.jpg -> " + lower + "00001.jpg"));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{lower + "00001.jpg"});
}

// The log as a Windows program writes it: CR LF line breaks, names in the
// ANSI code page, one START/END block per run appended after the last.
TEST_F(Win32RunTest, LogFileHasCrLfWindows1252AndOneBlockPerRun) {
    const std::string photos = dir / "Grüße";
    MakeDirectory(photos);
    WriteFile(photos + "\\a.jpg");
    const std::string log = dir / "_rename.log";
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;

    Scan(photos);
    Scan(photos);

    const std::string bytes = ReadFile(log);
    EXPECT_EQ(Count(bytes, "\n"), Count(bytes, "\r\n")) << "a line break without CR";
    // The engine's UTF-8 is Windows-1252 in the log.
    const std::string photosInLog = dir.Path() + "\\Gr\xFC\xDF" "e";
    const std::vector<std::string> lines = SplitAtCrLf(bytes);
    const std::vector<std::string> block[2] = {
        {"PATH: " + photosInLog, "START: 00001", "", "\t0001 - DONE:  a.jpg -> X00001.jpg", "", "RENAMABLE FILES:    1",
         "RENAMED FILES:        1"},
        {"PATH: " + photosInLog, "START: 00001", "", "\t0002 - DONE:  X00001.jpg -> X00002.jpg", "",
         "RENAMABLE FILES:    1", "RENAMED FILES:        1"},
    };
    const std::regex start("-{32} START \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d -{10}");
    const std::regex end("-{32} END \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d -{10}");
    ASSERT_EQ(lines.size(), 2u * 10);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto first = lines.begin() + run * 10;
        EXPECT_TRUE(std::regex_match(first[0], start)) << first[0];
        EXPECT_EQ(std::vector<std::string>(first + 1, first + 8), block[run]);
        EXPECT_TRUE(std::regex_match(first[8], end)) << first[8];
        EXPECT_EQ(first[9], "");
    }
}

// A line feed in a name Linux made stays inside its line, in the protocol
// and in the log, written as \n; the name itself is the one tried.
TEST_F(Win32RunTest, ControlCharactersInANameAreShownEscaped) {
    const std::string made = UnixMadeDirectory("control");
    ASSERT_FALSE(made.empty()) << "run through ctest: with-linked-dir provides KADRIX_UNIX_MADE_DIR";
    const std::string log = dir / "_rename.log";
    settings.m_bLogging = 1;
    settings.m_strLogFile = log;
    Scan(made);

    const auto texts = host.Texts();
    const auto line = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.rfind("\t0001 - ", 0) == 0;
    });
    ASSERT_NE(line, texts.end());
    EXPECT_NE(line->find("a\\nb.jpg -> X00001.jpg"), std::string::npos) << *line;
    for (const std::string& text : texts) EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    const std::string bytes = ReadFile(log);
    EXPECT_EQ(Count(bytes, "\n"), Count(bytes, "\r\n")) << "a line break without CR";
    EXPECT_EQ(Count(bytes, "a\\nb.jpg -> X00001.jpg"), 1u) << bytes;
}

// Names Linux made that hold a colon, which Wine lists and would rename:
// on NTFS such a name is a stream of another file, and the undo would refuse
// to give it back. Neither a name with one nor a prefix with one is made.
TEST_F(Win32RunTest, NoNameWithAColonIsRenamedOrMade) {
    const std::string colon = UnixMadeDirectory("colon");
    ASSERT_FALSE(colon.empty()) << "run through ctest: with-linked-dir provides KADRIX_UNIX_MADE_DIR";
    Scan(colon);
    EXPECT_TRUE(Listed("\t0001 - ERROR:  a:b.jpg -> X00001.jpg") || Listed("\t0002 - ERROR:  a:b.jpg -> X00002.jpg"));
    EXPECT_EQ(NamesIn(colon).count("a:b.jpg"), 1u);
    EXPECT_EQ(ReadFile(colon + "\\a:b.jpg"), "colon");
    EXPECT_EQ(host.errorReasons, std::vector<std::string>{"a:b.jpg: Not a plain file name (':' or a path separator)"});

    const std::string derived = UnixMadeDirectory("derived");
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;
    Scan(derived);
    EXPECT_TRUE(Listed("\t0001 - ERROR:  d.jpg -> x:y00001.jpg"));
    EXPECT_EQ(NamesIn(derived + "\\x:y"), std::set<std::string>{"d.jpg"});
    EXPECT_EQ(host.errorReasons, std::vector<std::string>{"d.jpg: Not a plain directory name (':' or a path separator)"});
    EXPECT_EQ(NamesIn(derived), (std::set<std::string>{"ok", "x:y"})) << "no stream of a file x";
    EXPECT_EQ(NamesIn(derived + "\\ok"), std::set<std::string>{"ok00001.jpg"});
}

// The box and list texts are UTF-8, as the engine's are everywhere.
TEST_F(Win32RunTest, MissingDirectoryIsReportedInUtf8) {
    const std::string missing = dir / "Bücher";
    const RunOutcome outcome = Scan(missing);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "Kadro f\xC3\xBC" "r Windows");
    const std::string message = "Der Pfad \"" + dir.Path() + "\\B\xC3\xBC" "cher\" konnte nicht gefunden werden.";
    EXPECT_EQ(host.boxes[0].text, message);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(host.lines[0].text, message);
    EXPECT_FALSE(host.lines[0].selected);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.totals.renamableFiles, 0);
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");

    Scan("");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Sie m\xC3\xBC" "ssen einen Pfad eingeben um die Dateien dort umbenennen zu k\xC3\xB6" "nnen.");
}

// Recursion with "Rename files like directory": each subdirectory's files get
// its own name, at every depth. The link back to the top is counted among the
// subdirectories but never entered, so no file is renamed twice.
TEST_F(Win32RunTest, RecursiveRunRenamesTheTreeAndDoesNotFollowALink) {
    const std::string top = LinkedDirectory();
    ASSERT_FALSE(top.empty()) << "run through ctest: with-linked-dir provides KADRIX_LINKED_DIR";
    WriteFile(top + "\\a.jpg");
    WriteFile(top + "\\b.jpg");
    WriteFile(top + "\\notes.txt");
    MakeDirectory(top + "\\Urlaub");
    WriteFile(top + "\\Urlaub\\c.jpg");
    MakeDirectory(top + "\\Urlaub\\Tag 2");
    WriteFile(top + "\\Urlaub\\Tag 2\\d.gif");
    MakeDirectory(top + "\\Meier, Hans");
    WriteFile(top + "\\Meier, Hans\\e.bmp");
    WriteFile(top + "\\Meier, Hans\\f.bmp");
    settings.m_strName = "Top";
    settings.m_bRecurse = 1;
    settings.m_bNameLikeDirectory = 1;

    const RunOutcome outcome = Scan(top);

    EXPECT_EQ(NamesIn(top),
              (std::set<std::string>{"Top00001.jpg", "Top00002.jpg", "notes.txt", "Urlaub", "Meier, Hans", "loop"}));
    EXPECT_EQ(NamesIn(top + "\\Urlaub"), (std::set<std::string>{"Urlaub00001.jpg", "Tag 2"}));
    EXPECT_EQ(NamesIn(top + "\\Urlaub\\Tag 2"), std::set<std::string>{"Tag 200001.gif"});
    EXPECT_EQ(NamesIn(top + "\\Meier, Hans"), (std::set<std::string>{" HansMeier00001.bmp", " HansMeier00002.bmp"}));

    std::set<std::string> visited;
    for (const std::string& line : host.Texts()) {
        if (line.rfind("PATH: ", 0) == 0) visited.insert(line.substr(6));
    }
    EXPECT_EQ(visited, (std::set<std::string>{top, top + "\\Urlaub", top + "\\Urlaub\\Tag 2", top + "\\Meier, Hans"}));
    EXPECT_EQ(outcome.totals.examinedPaths, 4);
    EXPECT_EQ(outcome.totals.renamableFiles, 6);
    EXPECT_EQ(outcome.totals.renamedFiles, 6);
    EXPECT_TRUE(Listed("EXAMINED PATHS: 4"));
}

// The open log cannot be renamed here: it gets the ERROR line that the POSIX
// build gives its own log too, and stays whole.
TEST_F(Win32RunTest, TheRunsOwnLogIsNeverRenamed) {
    WriteFile(dir / "a.jpg", "a");
    settings.m_bLogging = 1;
    settings.m_strLogFile = dir / "zz.jpg";
    const RunOutcome outcome = Scan(dir.Path());
    EXPECT_TRUE(Listed("\t0001 - DONE:  a.jpg -> X00001.jpg"));
    EXPECT_TRUE(Listed("\t0002 - ERROR:  zz.jpg -> X00002.jpg"));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"X00001.jpg", "zz.jpg"}));
    EXPECT_EQ(Count(ReadFile(dir / "zz.jpg"), "-------------------------------- END "), 1u);
    EXPECT_EQ(outcome.totals.failedFiles, 1);
}

}  // namespace
