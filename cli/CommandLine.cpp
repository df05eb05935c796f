/*
 * Turns the argument vector into one CommandLine: an action, the run's settings, the journal
 * choices, or an error text. Parse walks the arguments once, keeps operands aside and sends
 * options through ParseLong or ParseShortCluster to Apply, which records them in the result and in
 * a few flags. Finish runs after the last argument and picks listing, undo or run from those
 * flags, so options and the directory may come in any order. The first mistake ends the reading,
 * and its text travels in the result.
 */
#include "CommandLine.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "CliTexts.h"
#include "Format.h"
#include "SettingNames.h"

namespace {

// The options that are no named setting: a named setting is Option::Setting.
enum class Option { Setting, DryRun, Help, Version, Undo, Journals, Journal, NoJournal };

struct OptionEntry {
    char shortName;  // 0: long form only
    const char* longName;
    bool takesValue;
    Option option;
    bool valueOptional = false;  // long form only: "--opt" or "--opt=value"
    // Set for Option::Setting entries alone; Apply dereferences it only for those, and NextValue
    // tests it for null.
    const NamedSetting* setting = nullptr;
};

constexpr OptionEntry kOwnOptions[] = {
    {'n', "dry-run", false, Option::DryRun},
    {'h', "help", false, Option::Help},
    {'V', "version", false, Option::Version},
    {0, "undo", false, Option::Undo, true},
    {0, "journals", false, Option::Journals},
    {0, "journal", true, Option::Journal},
    {0, "no-journal", false, Option::NoJournal},
};

// Every option: the named settings, then the command line's own.
const std::vector<OptionEntry>& Options() {
    // Filled once, at the first call, and unchanged after that: the parser holds pointers to its
    // elements, which a growing vector would leave dangling.
    static const std::vector<OptionEntry> options = [] {
        std::vector<OptionEntry> all;
        for (const NamedSetting& setting : kNamedSettings) {
            // The loop variable must stay a reference, since the entry keeps its address; a copy
            // would be gone after each pass.
            all.push_back({setting.shortOption, setting.name, setting.TakesValue(), Option::Setting, false, &setting});
        }
        all.insert(all.end(), std::begin(kOwnOptions), std::end(kOwnOptions));
        return all;
    }();
    return options;
}

// What a setting's value is, for the messages.
std::string ValueText(const NamedSetting& setting) {
    switch (setting.kind) {
    // For a text, high is the greatest length, the same limit ApplySetting checks.
    case NamedSetting::Kind::Text: return Format(clitexts::kTextValue, setting.valueName, setting.high);
    case NamedSetting::Kind::Number: return Format(clitexts::kNumberValue, setting.valueName, setting.low, setting.high);
    default: return setting.values;
    }
}

// What an option means to an undo: what it shows (-n), whether it asks
// (-a), which journal it undoes (--journal). The others shape a run.
bool AppliesToUndo(const OptionEntry& entry) {
    switch (entry.option) {
    // The setting is recognised by the RunSettings member it fills, so the option's name and
    // letter can change without touching this.
    case Option::Setting: return entry.setting->integer == &RunSettings::m_bNoAsk;
    case Option::NoJournal: return false;
    default: return true;
    }
}

// The list of journals takes nothing but itself.
bool AppliesToListing(const OptionEntry& entry) {
    return entry.option == Option::Journals || entry.option == Option::Help || entry.option == Option::Version;
}

// An object reads one command line, once: the position, the flags and the result are not reset
// between calls of Parse.
class Parser {
public:
    Parser(int argc, const char* const argv[], const CommandLineRules& rules)
        : m_argc(argc), m_argv(argv), m_rules(rules) {}

    CommandLine Parse();

private:
    bool ParseLong(std::string_view body);
    bool ParseShortCluster(std::string_view cluster);
    // The value of an option that takes one from the next argument.
    bool NextValue(const OptionEntry& entry, std::string_view& value);
    // written: the option as the line wrote it, "-N" or "--name", for the messages.
    bool Apply(const OptionEntry& entry, std::string_view value, std::string written);
    bool ApplySetting(const NamedSetting& setting, std::string_view value);
    bool Finish(const std::vector<std::string>& operands);
    bool FinishUndo(const std::vector<std::string>& operands);
    bool FinishListing(const std::vector<std::string>& operands);
    // A text's length as the platform counts it against a limit.
    int Length(std::string_view text) const { return static_cast<int>(m_rules.length(text)); }
    // Returns false so that a caller can record the error and fail in one statement. It replaces
    // the action, even one that FinishUndo or FinishListing has just set.
    bool Wrong(std::string message) {
        m_result.action = CommandLine::Action::Wrong;
        m_result.error = std::move(message);
        return false;
    }

    int m_argc;
    const char* const* m_argv;
    // Starts behind the program's name. NextValue advances it too, so a value taken there is not
    // read again as an operand or option.
    int m_next = 1;
    const CommandLineRules& m_rules;
    CommandLine m_result;
    bool m_nameGiven = false;
    // Kept apart from undoJournal, because a bare "--undo" leaves that one empty.
    bool m_undoGiven = false;
    bool m_listingGiven = false;
    bool m_journalGiven = false;
    // The first option given that an undo, or the list of journals, takes
    // not; empty: none.
    std::string m_firstNotForUndo;
    std::string m_firstNotForListing;
};

CommandLine Parser::Parse() {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    while (m_next < m_argc) {
        const std::string_view arg = m_argv[m_next++];
        bool ok = true;
        // A lone "-" and an empty argument are operands too, and after "--" so is "-x".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg[1] == '-') {
            ok = ParseLong(arg.substr(2));
        } else {
            ok = ParseShortCluster(arg.substr(1));
        }
        // Help and version end the reading as they end the program.
        if (!ok || m_result.action == CommandLine::Action::Help || m_result.action == CommandLine::Action::Version) {
            // Finish is skipped, so "-h" needs no directory and a mistake written after it goes
            // unreported; one written before it has already ended the reading.
            return m_result;
        }
    }
    // The return value can be dropped, as a failure is already in m_result.
    Finish(operands);
    return m_result;
}

bool Parser::ParseLong(std::string_view body) {
    const std::size_t equals = body.find('=');
    // Without "=", equals is npos and the key is the whole body.
    const std::string_view key = body.substr(0, equals);
    const OptionEntry* match = nullptr;
    std::string candidates;
    int matches = 0;
    for (const OptionEntry& entry : Options()) {
        const std::string_view name = entry.longName;
        // An exact name beats the abbreviations: "journal" also begins "journals", which comes
        // earlier in the table, and without this reset to one match "--journal" would be
        // ambiguous.
        if (name == key) {
            match = &entry;
            matches = 1;
            break;
        }
        // An empty key, as in "--=x", would be the beginning of every name; it is reported as
        // unknown instead.
        if (!key.empty() && name.substr(0, key.size()) == key) {
            match = &entry;
            ++matches;
            candidates.append(candidates.empty() ? "" : " ").append("'--").append(name).append("'");
        }
    }
    const std::string written = "--" + std::string(key);
    if (matches == 0) return Wrong(Format(clitexts::kUnknownOption, written.c_str()));
    if (matches > 1) return Wrong(Format(clitexts::kAmbiguousOption, written.c_str(), candidates.c_str()));

    // Stays empty for an option whose value is optional and written without "=". The next argument
    // is then left alone: in "--undo x", x becomes an operand, which FinishUndo refuses.
    std::string_view value;
    if (equals != std::string_view::npos) {
        if (!match->takesValue && !match->valueOptional) return Wrong(Format(clitexts::kNoValue, match->longName));
        // Only the first "=" separates: "--journal=a=b" gives the value "a=b".
        value = body.substr(equals + 1);
        // An empty value given on purpose is a mistake, not the default.
        if (match->valueOptional && value.empty()) {
            return Wrong(Format(clitexts::kWrongValue, match->longName, clitexts::kJournalValue, ""));
        }
    } else if (match->takesValue && !NextValue(*match, value)) {
        return false;
    }
    // Passes the full name, so a later message shows "--dry-run" even where the line said "--dry".
    return Apply(*match, value, "--" + std::string(match->longName));
}

bool Parser::ParseShortCluster(std::string_view cluster) {
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        const OptionEntry* match = nullptr;
        for (const OptionEntry& entry : Options()) {
            if (entry.shortName != 0 && entry.shortName == cluster[i]) match = &entry;
        }
        const std::string written = "-" + std::string(1, cluster[i]);
        if (match == nullptr) return Wrong(Format(clitexts::kUnknownOption, written.c_str()));
        if (!match->takesValue) {
            if (!Apply(*match, {}, written)) return false;
            // The letters after it are not looked up, so "-hx" shows the help whatever x is.
            if (m_result.action == CommandLine::Action::Help || m_result.action == CommandLine::Action::Version) {
                return true;
            }
            continue;
        }
        // The rest of the cluster is the value: "-s5", "-Nname".
        std::string_view value = cluster.substr(i + 1);
        // When the letter is the cluster's last, the substring is empty and the next argument
        // supplies the value: "-s 5" reads like "-s5".
        if (value.empty() && !NextValue(*match, value)) return false;
        return Apply(*match, value, written);
    }
    return true;
}

bool Parser::NextValue(const OptionEntry& entry, std::string_view& value) {
    if (m_next < m_argc) {
        // Taken as it stands, even with a leading dash: "--journal -n" names a file "-n".
        value = m_argv[m_next++];
        return true;
    }
    // Of the options that take a value, only --journal is no named setting.
    const std::string what = entry.setting != nullptr ? ValueText(*entry.setting) : clitexts::kJournalValue;
    return Wrong(Format(clitexts::kNeedsValue, entry.longName, what.c_str()));
}

bool Parser::ApplySetting(const NamedSetting& setting, std::string_view value) {
    if (setting.kind == NamedSetting::Kind::Text) {
        // Checked ahead of ReadSetting so that the message can state the length found; a text of
        // exactly high units passes.
        const int length = Length(value);
        if (length > setting.high) {
            return Wrong(Format(clitexts::kTooLong, setting.name, ValueText(setting).c_str(), length));
        }
    }
    if (!ReadSetting(setting, value, m_result.settings)) {
        return Wrong(
            Format(clitexts::kWrongValue, setting.name, ValueText(setting).c_str(), std::string(value).c_str()));
    }
    if (setting.text == &RunSettings::m_strName) m_nameGiven = true;
    return true;
}

bool Parser::Apply(const OptionEntry& entry, std::string_view value, std::string written) {
    // Noted for every option, since an --undo or --journals may still follow. This line copies the
    // text and the next one moves it away, so their order matters.
    if (m_firstNotForUndo.empty() && !AppliesToUndo(entry)) m_firstNotForUndo = written;
    if (m_firstNotForListing.empty() && !AppliesToListing(entry)) m_firstNotForListing = std::move(written);
    switch (entry.option) {
    case Option::Setting: return ApplySetting(*entry.setting, value);
    case Option::DryRun: m_result.settings.m_bSimulate = 1; break;
    case Option::Journal:
        // Reached by "--journal=" and by an empty next argument.
        if (value.empty()) {
            return Wrong(Format(clitexts::kWrongValue, entry.longName, clitexts::kJournalValue, ""));
        }
        m_result.journal = CommandLine::JournalTarget::File;
        m_result.journalFile.assign(value);
        m_journalGiven = true;
        break;
    // For a run, the later of --journal and --no-journal decides.
    case Option::NoJournal: m_result.journal = CommandLine::JournalTarget::None; break;
    case Option::Undo:
        m_undoGiven = true;
        m_result.undoJournal.assign(value);
        break;
    case Option::Journals: m_listingGiven = true; break;
    case Option::Help: m_result.action = CommandLine::Action::Help; break;
    case Option::Version: m_result.action = CommandLine::Action::Version; break;
    }
    return true;
}

bool Parser::FinishUndo(const std::vector<std::string>& operands) {
    m_result.action = CommandLine::Action::Undo;
    // An undo takes its directories from the journal.
    if (!operands.empty()) return Wrong(Format(clitexts::kUndoWithDirectory, operands[0].c_str()));
    if (!m_firstNotForUndo.empty()) return Wrong(Format(clitexts::kNotForUndo, m_firstNotForUndo.c_str()));
    if (m_journalGiven) {
        // Naming the same journal both ways is accepted; the two are compared as text, not as
        // files.
        if (!m_result.undoJournal.empty() && m_result.undoJournal != m_result.journalFile) {
            return Wrong(clitexts::kTwoJournalsToUndo);
        }
        m_result.undoJournal = m_result.journalFile;
    }
    // --journal had set the target to File, but here it named the journal to undo, so the target
    // goes back to the default.
    m_result.journal = CommandLine::JournalTarget::User;
    m_result.journalFile.clear();
    return true;
}

bool Parser::FinishListing(const std::vector<std::string>& operands) {
    m_result.action = CommandLine::Action::Journals;
    if (!m_firstNotForListing.empty()) return Wrong(Format(clitexts::kNotForListing, m_firstNotForListing.c_str()));
    // Wrong returns false, so an operand both records the error and makes the result false.
    return operands.empty() || Wrong(Format(clitexts::kListingWithDirectory, operands[0].c_str()));
}

bool Parser::Finish(const std::vector<std::string>& operands) {
    // Must come before the undo: "--undo --journals" is refused because --undo does not apply to a
    // listing, whereas AppliesToUndo lets --journals pass and FinishUndo would ignore it.
    if (m_listingGiven) return FinishListing(operands);
    if (m_undoGiven) return FinishUndo(operands);
    if (operands.empty()) return Wrong(clitexts::kMissingDirectory);
    if (operands.size() > 1) return Wrong(Format(clitexts::kExtraOperand, operands[1].c_str()));
    RunSettings& s = m_result.settings;
    const int pathLength = Length(operands[0]);
    if (pathLength > RunSettings::kMaxPath) {
        return Wrong(Format(clitexts::kDirectoryTooLong, RunSettings::kMaxPath, pathLength));
    }
    s.m_strPath = operands[0];
    if (m_nameGiven) return true;

    // The name the dialog proposes for the path; "." and ".." stand for a
    // directory whose own name is wanted, not for files named ".00001.jpg".
    s.m_strName = DeriveNameFromPath(s.m_strPath, m_rules.pathRules);
    // Only the name comes from the absolute path; m_strPath stays as written. Without an
    // absolutePath function the name remains as derived.
    if ((s.m_strName == "." || s.m_strName == "..") && m_rules.absolutePath != nullptr) {
        s.m_strName = DeriveNameFromPath(m_rules.absolutePath(s.m_strPath), m_rules.pathRules);
    }
    // A given name was measured in ApplySetting, a derived one is measured here.
    const int nameLength = Length(s.m_strName);
    if (nameLength > RunSettings::kMaxName) {
        return Wrong(Format(clitexts::kDerivedNameTooLong, RunSettings::kMaxName, nameLength));
    }
    return true;
}

}  // namespace

// The parser keeps only a reference to the rules and is gone on return; the result owns its
// strings.
CommandLine ParseCommandLine(int argc, const char* const argv[], const CommandLineRules& rules) {
    return Parser(argc, argv, rules).Parse();
}
