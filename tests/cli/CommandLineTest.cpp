/*
 * Feeds argument lists to ParseCommandLine and checks what it makes of them. Most cases are
 * tables: ParseArgs builds an argv, Parse turns the result into one line of text, and that line is
 * compared with the expected one, be it settings, an action or an error. Since Describe shows each
 * checked field that differs from its default, a case also fails when an option changes a setting
 * it should leave alone. The last test goes by the program's own table of settings instead, and
 * follows each option through to the journal header and the help text.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CliTexts.h"
#include "CommandLine.h"
#include "JournalSettings.h"
#include "SettingNames.h"
#include "Utf8Length.h"

namespace {

// Ignores its argument, so the tests do not depend on the working directory. A path without a
// usable last name, such as "." or "Fotos/sub/..", gets the name Fotos from here.
std::string FakeAbsolute(const std::string&) { return "/home/u/Fotos"; }
// A platform that counts its limits in bytes: the limits follow its count.
std::size_t ByteLength(std::string_view text) { return text.size(); }

// The fields that the options set, shown only where they differ from the
// dialog's defaults; path and name always.
std::string Describe(const RunSettings& s) {
    // Freshly made settings serve as the defaults, so a changed default needs no change here.
    const RunSettings d;
    std::string text = "path=" + s.m_strPath + " name=" + s.m_strName;
    if (s.m_nStart != d.m_nStart) text += " start=" + std::to_string(s.m_nStart);
    if (s.m_strFilter != d.m_strFilter) text += " filter=" + s.m_strFilter;
    if (s.m_bRecurse != d.m_bRecurse) text += " recurse";
    if (s.m_bNameLikeDirectory != d.m_bNameLikeDirectory) text += " like-directory";
    if (s.m_bInitEachDirectory != d.m_bInitEachDirectory) text += " continue-numbering";
    if (s.m_bRenameForSure != d.m_bRenameForSure) text += " keep-taken";
    // The option clears this field, whose default is true; a difference from the default therefore
    // means that asking is on.
    if (s.m_bNoAsk != d.m_bNoAsk) text += " ask";
    if (s.m_bSimulate != d.m_bSimulate) text += " dry-run";
    // One option sets both fields. If the file changed while logging stayed off, the text would
    // read " log off, file=" and match no expected line; an empty file name with logging on reads
    // " log=".
    if (s.m_bLogging != d.m_bLogging || s.m_strLogFile != d.m_strLogFile) {
        text += " log" + std::string(s.m_bLogging ? "=" : " off, file=") + s.m_strLogFile;
    }
    // No expected line contains this word, so a parser that touched the field would fail the case.
    if (s.m_bCloseAfterScan != d.m_bCloseAfterScan) text += " close-after-scan";
    return text;
}

// One row of a table: arguments without the program's name, and the text that Parse must return
// for them.
struct Case {
    std::vector<std::string> args;
    std::string expected;  // the settings described, "help", "version", or the error line
    bool windows = false;  // Windows path rules, limits counted in bytes
};

// Puts the program's name in front, as the parser takes its arguments from the second entry on.
// The entries point into args, which must live until the call returns.
CommandLine ParseArgs(const std::vector<std::string>& args, bool windows = false) {
    std::vector<const char*> argv{"kadrix-cli"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // Path rules and way of counting change together. The 200 umlauts below are a valid name when
    // characters are counted and too long when bytes are.
    const CommandLineRules rules{windows ? kWindowsPathRules : kPosixPathRules, windows ? ByteLength : Utf8Length,
                                 FakeAbsolute};
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), rules);
}

// An error, help, version or list of journals is returned at once, without a look at the settings.
// Run alone leaves the switch to have its settings described.
std::string Parse(const Case& c) {
    const CommandLine line = ParseArgs(c.args, c.windows);
    switch (line.action) {
    case CommandLine::Action::Help: return "help";
    case CommandLine::Action::Journals: return "journals";
    case CommandLine::Action::Version: return "version";
    case CommandLine::Action::Wrong: return line.error;
    case CommandLine::Action::Undo:
        // Shows just what an undo accepts: its journal, the dry run and the question.
        return "undo" + (line.undoJournal.empty() ? "" : "=" + line.undoJournal) +
               (line.settings.m_bSimulate ? " dry-run" : "") + (line.settings.m_bNoAsk ? "" : " ask");
    case CommandLine::Action::Run: break;
    }
    // A run must not carry an error text as well. EXPECT is used because ASSERT returns without a
    // value and does not compile in a function that returns a string.
    EXPECT_TRUE(line.error.empty());
    // The default target adds nothing, so each case without a journal in its expected line also
    // checks that the default was kept.
    const std::string journal = line.journal == CommandLine::JournalTarget::File   ? " journal=" + line.journalFile
                                : line.journal == CommandLine::JournalTarget::None ? " no-journal"
                                                                                   : "";
    return Describe(line.settings) + journal;
}

// Second line of the error for an unknown option; the other errors in these tables are a single
// line.
const std::string kTryHelp = "\nTry 'kadrix-cli --help' for more information.";
// Exactly the longest name allowed. Tests append one more letter to get 201, the shortest that is
// refused.
const std::string k200(200, 'a');
// 200 times the letter ä, which takes two bytes in UTF-8: 200 characters but 400 bytes.
const std::string kUmlauts200 = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xC3\xA4";
    return text;
}();

// A long option may be shortened while it stays unique, and a short one may carry its value
// directly: -rs5 is -r and -s with 5. An option that needs a value takes the next argument
// whatever it looks like, so "-N -r" gives the name -r, and after "--" nothing is an option. Help
// ends the reading, so the unknown option behind -h is not reported.
TEST(CommandLine, ReadsOptionsInTheirGnuForms) {
    // Names derived from a path leave out a trailing separator and move what follows a comma to
    // the front, space included: "Meier, Hans/" becomes " HansMeier". A backslash separates only
    // under Windows rules. "--start=0" shows no start because 0 is the default.
    const std::vector<Case> cases = {
        {{"Fotos"}, "path=Fotos name=Fotos"},
        {{"/home/u/Meier, Hans/"}, "path=/home/u/Meier, Hans/ name= HansMeier"},
        {{"C:\\Bilder\\Urlaub"}, "path=C:\\Bilder\\Urlaub name=C:\\Bilder\\Urlaub"},
        {{"C:\\Bilder\\Urlaub"}, "path=C:\\Bilder\\Urlaub name=Urlaub", true},
        {{"/"}, "path=/ name="},
        {{"."}, "path=. name=Fotos"},
        {{"Fotos/sub/.."}, "path=Fotos/sub/.. name=Fotos"},
        {{"-N", "Rom", "d"}, "path=d name=Rom"},
        {{"-NRom", "d"}, "path=d name=Rom"},
        {{"--name=Rom", "d"}, "path=d name=Rom"},
        {{"--name", "Rom", "d"}, "path=d name=Rom"},
        {{"--name=", "d"}, "path=d name="},
        {{"-N", "", "d"}, "path=d name="},
        {{"--na=Rom", "d"}, "path=d name=Rom"},
        {{"-N", k200, "d"}, "path=d name=" + k200},
        {{"-N", kUmlauts200, "d"}, "path=d name=" + kUmlauts200},
        {{"-s", "2000000000", "d"}, "path=d name=d start=2000000000"},
        {{"--start=0", "d"}, "path=d name=d"},
        {{"-s+7", "d"}, "path=d name=d start=7"},
        {{"-f", ".png|.JPG|", "d"}, "path=d name=d filter=.png|.JPG|"},
        {{"--filter=", "d"}, "path=d name=d filter="},
        {{"-r", "-d", "-k", "-a", "-n", "--continue-numbering", "d"},
         "path=d name=d recurse like-directory continue-numbering keep-taken ask dry-run"},
        {{"--recurse", "--like-directory", "--keep-taken", "--ask", "--dry-run", "d"},
         "path=d name=d recurse like-directory keep-taken ask dry-run"},
        {{"-rdkan", "d"}, "path=d name=d recurse like-directory keep-taken ask dry-run"},
        {{"-rs5", "d"}, "path=d name=d start=5 recurse"},
        {{"--rec", "--like", "--cont", "--dry", "d"}, "path=d name=d recurse like-directory continue-numbering dry-run"},
        {{"d", "-r", "--start", "3"}, "path=d name=d start=3 recurse"},
        {{"-l", "run.log", "d"}, "path=d name=d log=run.log"},
        {{"--log=", "d"}, "path=d name=d log="},
        {{"-N", "-r", "d"}, "path=d name=-r"},
        {{"--", "-r"}, "path=-r name=-r"},
        {{"-"}, "path=- name=-"},
        {{"--help"}, "help"},
        {{"-h", "--bogus"}, "help"},
        {{"-rh"}, "help"},
        {{"-V"}, "version"},
        {{"--vers", "d"}, "version"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c), c.expected) << testing::PrintToString(c.args);
    }
}

// For a run, the later of --journal and --no-journal wins. For an undo, --journal names the
// journal to undo, just as the value of --undo does; both may be given if they agree, as with j
// and j, but not as a and b. The value of --undo needs the equals sign: in "--undo d" the d counts
// as a DIRECTORY and is refused.
TEST(CommandLine, ReadsTheJournalAndUndoOptions) {
    const std::vector<Case> cases = {
        {{"--journal=/tmp/j", "d"}, "path=d name=d journal=/tmp/j"},
        {{"--journal", "j", "d"}, "path=d name=d journal=j"},
        {{"--journal=j", "--no-journal", "d"}, "path=d name=d no-journal"},
        // --journals made every shorter form of --journal one of both.
        {{"--jour=j", "d"}, "kadrix-cli: option '--jour' is ambiguous: '--journals' '--journal'"},
        {{"--journals", "--journal", "j"}, "kadrix-cli: option '--journal' does not apply to '--journals'"},
        {{"--no-journal", "--journal=j", "d"}, "path=d name=d journal=j"},
        {{"--undo"}, "undo"},
        {{"--undo", "-n"}, "undo dry-run"},
        {{"-an", "--undo=/tmp/2026-12-18_09-05-07.journal"}, "undo=/tmp/2026-12-18_09-05-07.journal dry-run ask"},
        {{"--un=j"}, "undo=j"},
        {{"--undo", "--help"}, "help"},
        {{"--undo", "-N", "x", "--help"}, "help"},
        {{"--undo", "--journal=/tmp/j"}, "undo=/tmp/j"},
        {{"--journal", "j", "-a", "--undo=j"}, "undo=j ask"},
        {{"--undo=a", "--journal=b"}, "kadrix-cli: '--undo=JOURNAL' and '--journal' name two journals"},
        {{"--journals"}, "journals"},
        {{"--journals", "-h"}, "help"},
        {{"--undo=", "d"}, "kadrix-cli: option '--undo' takes a JOURNAL file, not ''"},
        {{"--undo", "d"}, "kadrix-cli: '--undo' takes no DIRECTORY, not 'd'"},
        {{"--journal=", "d"}, "kadrix-cli: option '--journal' takes a JOURNAL file, not ''"},
        {{"d", "--journal"}, "kadrix-cli: option '--journal' needs a JOURNAL file"},
        {{"--no-journal=x", "d"}, "kadrix-cli: option '--no-journal' takes no value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c), c.expected) << testing::PrintToString(c.args);
    }
}

// Limits are tested at their edge: 2000000000 is accepted above and 2000000001 refused here. The
// number with twenty digits fits no 64-bit integer and must be refused, not wrapped round. These
// errors give the long form even if -s was typed, and say "needs" where the value is missing but
// "takes" where it is wrong.
TEST(CommandLine, RefusesAWrongLineWithOneLineNamingTheOptionAndItsLimit) {
    const std::string number = "kadrix-cli: option '--start' takes a NUMBER from 0 to 2000000000, not ";
    // The last case has a DIRECTORY of 3 + 201 = 204 characters, within its own limit of 255, so
    // that only the derived name is too long. The 256 letters before it break both limits, and the
    // one for DIRECTORY is reported.
    const std::vector<Case> cases = {
        {{}, "kadrix-cli: missing DIRECTORY (see 'kadrix-cli --help')"},
        {{"-r"}, "kadrix-cli: missing DIRECTORY (see 'kadrix-cli --help')"},
        {{"a", "b"}, "kadrix-cli: one DIRECTORY only, not also 'b'"},
        {{"-x", "d"}, "kadrix-cli: unknown option '-x'" + kTryHelp},
        {{"-rx", "d"}, "kadrix-cli: unknown option '-x'" + kTryHelp},
        {{"--bogus", "d"}, "kadrix-cli: unknown option '--bogus'" + kTryHelp},
        {{"--bogus", "--help"}, "kadrix-cli: unknown option '--bogus'" + kTryHelp},
        {{"--undo", "--bogus"}, "kadrix-cli: unknown option '--bogus'" + kTryHelp},
        {{"--l", "d"}, "kadrix-cli: option '--l' is ambiguous: '--like-directory' '--log'"},
        {{"--recurse=yes", "d"}, "kadrix-cli: option '--recurse' takes no value"},
        {{"-s", "2000000001", "d"}, number + "'2000000001'"},
        {{"-s", "-1", "d"}, number + "'-1'"},
        {{"--start=99999999999999999999", "d"}, number + "'99999999999999999999'"},
        {{"--start=12x", "d"}, number + "'12x'"},
        {{"--start= 1", "d"}, number + "' 1'"},
        {{"--start=", "d"}, number + "''"},
        {{"d", "-s"}, "kadrix-cli: option '--start' needs a NUMBER from 0 to 2000000000"},
        {{"d", "--name"}, "kadrix-cli: option '--name' needs a NAME of at most 200 characters"},
        {{"d", "-f"}, "kadrix-cli: option '--filter' needs a LIST of at most 1000 characters"},
        {{"d", "--log"}, "kadrix-cli: option '--log' needs a FILE of at most 255 characters"},
        {{"-N", k200 + "a", "d"}, "kadrix-cli: option '--name' takes a NAME of at most 200 characters, not 201"},
        {{"-N", kUmlauts200, "d"}, "kadrix-cli: option '--name' takes a NAME of at most 200 characters, not 400",
         true},
        {{"-f", std::string(1001, '|'), "d"},
         "kadrix-cli: option '--filter' takes a LIST of at most 1000 characters, not 1001"},
        {{"-l", std::string(256, 'l'), "d"},
         "kadrix-cli: option '--log' takes a FILE of at most 255 characters, not 256"},
        {{std::string(256, 'd')}, "kadrix-cli: DIRECTORY takes at most 255 characters, not 256"},
        {{"/x/" + k200 + "a"},
         "kadrix-cli: the name derived from DIRECTORY takes at most 200 characters, not 201; give one with "
         "'--name'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c), c.expected) << testing::PrintToString(c.args);
    }
}

// An undo takes -n, -a and --journal; every option of a run is refused
// with one line that names it as written, wherever it stands, so that
// "--undo -N x" never undoes as if -N had been taken. The list of journals
// takes no option at all.
TEST(CommandLine, RefusesTheOptionsOfARunWithAnUndoOrTheListOfJournals) {
    // Both texts begin with the quote that closes the option's name, so a case ends at the bare
    // name, as in "option '-N" + undo.
    const std::string undo = "' does not apply to '--undo'";
    const std::string listing = "' does not apply to '--journals'";
    // The first option that does not fit is the one reported: "-s 5 -N x" names -s, and "-anr"
    // names r because an undo takes a and n. A shortened --na is named in full. Cases with --undo
    // or --journals at the end show that the order does not matter.
    const std::vector<Case> cases = {
        {{"--undo", "-N", "x"}, "kadrix-cli: option '-N" + undo},
        {{"-N", "x", "--undo"}, "kadrix-cli: option '-N" + undo},
        {{"--undo", "--name=x"}, "kadrix-cli: option '--name" + undo},
        {{"--undo", "--na=x"}, "kadrix-cli: option '--name" + undo},
        {{"--undo", "-s", "5"}, "kadrix-cli: option '-s" + undo},
        {{"--undo", "-f", ".png|"}, "kadrix-cli: option '-f" + undo},
        {{"--undo", "-r"}, "kadrix-cli: option '-r" + undo},
        {{"-anr", "--undo"}, "kadrix-cli: option '-r" + undo},
        {{"--undo", "-d"}, "kadrix-cli: option '-d" + undo},
        {{"--undo", "--continue-numbering"}, "kadrix-cli: option '--continue-numbering" + undo},
        {{"--undo", "-k"}, "kadrix-cli: option '-k" + undo},
        {{"--undo", "-l", "run.log"}, "kadrix-cli: option '-l" + undo},
        {{"--undo", "--order=taken"}, "kadrix-cli: option '--order" + undo},
        {{"--undo", "--no-journal"}, "kadrix-cli: option '--no-journal" + undo},
        {{"--undo", "-s", "5", "-N", "x"}, "kadrix-cli: option '-s" + undo},
        {{"--journals", "-n"}, "kadrix-cli: option '-n" + listing},
        {{"-a", "--journals"}, "kadrix-cli: option '-a" + listing},
        {{"--journals", "--undo"}, "kadrix-cli: option '--undo" + listing},
        {{"--journals", "--journal=j"}, "kadrix-cli: option '--journal" + listing},
        {{"--journals", "-N", "x"}, "kadrix-cli: option '-N" + listing},
        {{"--journals", "d"}, "kadrix-cli: '--journals' takes no DIRECTORY, not 'd'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c), c.expected) << testing::PrintToString(c.args);
        // Parsed again for the error by itself. An empty one would pass this check, but the
        // comparison above has then failed already.
        const std::string error = ParseArgs(c.args).error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The journal's SETTINGS line of a run with these settings, key by key.
std::map<std::string, std::string> JournalSettingsOf(const RunSettings& settings) {
    // Time, directory and the remaining arguments are the same in each call, so two headers differ
    // through the settings alone.
    const std::string header = JournalHeader(settings, LocalTime{2026, 12, 18, 9, 5, 7}, "/d", {}, 0);
    // The newline in front makes the tag match only at the start of a line, not within a value.
    const std::string tag = "\nSETTINGS\t";
    const std::size_t begin = header.find(tag);
    EXPECT_NE(begin, std::string::npos) << header;
    std::map<std::string, std::string> values;
    // The expectation above records the failure but does not stop the function, and the loop needs
    // a real position to start from.
    if (begin == std::string::npos) return values;
    // The tag has 10 characters, so this is begin + 9, the tab that ends it and comes before the
    // first field.
    std::size_t at = begin + tag.size() - 1;
    // On each round at stands on the tab before a field, and end on the tab or newline behind it.
    // With "\tname=d\tstart=0\n", at 0 and end 7 give the 6 characters "name=d". The newline ends
    // the loop.
    while (header[at] == '\t') {
        const std::size_t end = header.find_first_of("\t\n", at + 1);
        const std::string field = header.substr(at + 1, end - at - 1);
        // Split at the first equals sign, so a value may contain more of them.
        const std::size_t equals = field.find('=');
        EXPECT_NE(equals, std::string::npos) << field;
        // emplace reports false for a key already present, so a setting written twice fails the
        // test.
        EXPECT_TRUE(values.emplace(field.substr(0, equals), field.substr(equals + 1)).second) << field;
        at = end;
    }
    return values;
}

// Each named setting, in every form of its option, reaches the journal's
// SETTINGS line with the value it was given and changes nothing else; the
// help names its option.
TEST(CommandLine, TakesEveryNamedSettingThatTheJournalNames) {
    // The settings of a line with no options, against which each option is measured. The equal
    // count catches a setting that is in the table but not in the journal, or the other way round.
    const std::map<std::string, std::string> plain = JournalSettingsOf(ParseArgs({"d"}).settings);
    EXPECT_EQ(plain.size(), std::size(kNamedSettings));
    for (const NamedSetting& setting : kNamedSettings) {
        SCOPED_TRACE(setting.name);
        const std::string option = setting.name;
        std::string value;
        std::string written;
        // Picks the value to pass and the text expected in the journal. A text contains the
        // option's name, so two settings cannot be mixed up unseen, and a number is the highest
        // allowed. Flags take no value and are written as 1 once given, also those whose option
        // clears its field.
        switch (setting.kind) {
        case NamedSetting::Kind::Text: value = written = "v-" + option; break;
        case NamedSetting::Kind::Number: value = written = std::to_string(setting.high); break;
        case NamedSetting::Kind::SetsFlag:
        case NamedSetting::Kind::ClearsFlag: written = "1"; break;
        case NamedSetting::Kind::Custom: value = written = plain.at(option); break;  // what is written reads back
        }
        // If the default were already the expected text, an option without effect would pass.
        // Custom settings are exempt because they are given their default on purpose.
        if (setting.kind != NamedSetting::Kind::Custom) {
            EXPECT_NE(plain.at(option), written);
        }

        // The braces make a string of these two characters; parentheses would mean a count and a
        // character. A short option of 0 means there is none.
        const std::string shortForm = setting.shortOption != 0 ? std::string{'-', setting.shortOption} : "";
        std::vector<std::vector<std::string>> forms;
        if (setting.TakesValue()) {
            // With a short option there are four forms, for example --name=v, --name v, -Nv and -N
            // v.
            forms = {{"--" + option + "=" + value}, {"--" + option, value}};
            if (!shortForm.empty()) forms.insert(forms.end(), {{shortForm + value}, {shortForm, value}});
        } else {
            forms = {{"--" + option}};
            if (!shortForm.empty()) forms.push_back({shortForm});
        }
        // Copied, because the DIRECTORY is appended to each form.
        for (std::vector<std::string> args : forms) {
            args.push_back("d");
            const CommandLine line = ParseArgs(args);
            ASSERT_EQ(line.action, CommandLine::Action::Run) << testing::PrintToString(args) << " " << line.error;
            // The whole map is compared, so a side effect on any other setting in the journal
            // shows up as well.
            std::map<std::string, std::string> expected = plain;
            expected[option] = written;
            EXPECT_EQ(JournalSettingsOf(line.settings), expected) << testing::PrintToString(args);
        }

        // The help indents by two and gives the short form four characters, "-N, ", which makes
        // the six blanks used where there is none. The blank at the end keeps --journal from being
        // found in --journals.
        const std::string helpLine = (shortForm.empty() ? "      " : "  " + shortForm + ", ") + "--" + option +
                                     (setting.TakesValue() ? "=" + std::string(setting.valueName) : "") + " ";
        EXPECT_NE(std::string(clitexts::kUsage).find(helpLine), std::string::npos) << helpLine;
    }
}

}  // namespace
