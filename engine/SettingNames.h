#pragma once

#include <string>
#include <string_view>

#include "RunSettings.h"

// A run setting by name: kadrix-cli's option for it, which is also its key in
// the journal's SETTINGS line, and how its value reads into and writes out of
// RunSettings. The value written is the option's meaning ("keep-taken=1" when
// m_bRenameForSure is 0), so that it reads back through the same option.
struct NamedSetting {
    enum class Kind {
        Text,        // the value itself, at most `high` characters
        Number,      // a decimal number from `low` to `high`
        SetsFlag,    // no value: the option sets the flag to 1
        ClearsFlag,  // no value: the option sets the flag to 0
        Custom,      // a value of the entry's own reader and writer
    };

    char shortOption = 0;         // 0: long form only
    const char* name = nullptr;   // the long option and the journal's key
    Kind kind = Kind::Text;
    const char* valueName = "";   // what the help calls the value: NAME, NUMBER...
    std::string RunSettings::*text = nullptr;  // Text
    int RunSettings::*integer = nullptr;       // Number, the flags, Custom
    // Text: a flag the option sets to 1; the text is written only while it is set.
    int RunSettings::*enabledBy = nullptr;
    int low = 0;
    int high = 0;
    const char* values = "";  // Custom: the values it takes, as the messages name them
    bool (*read)(std::string_view value, int& integer) = nullptr;  // Custom
    std::string (*write)(int integer) = nullptr;                   // Custom

    constexpr bool TakesValue() const { return kind != Kind::SetsFlag && kind != Kind::ClearsFlag; }
};

constexpr NamedSetting TextSetting(char shortOption, const char* name, const char* valueName,
                                   std::string RunSettings::*text, int maxLength,
                                   int RunSettings::*enabledBy = nullptr) {
    NamedSetting s;
    s.shortOption = shortOption;
    s.name = name;
    s.kind = NamedSetting::Kind::Text;
    s.valueName = valueName;
    s.text = text;
    s.enabledBy = enabledBy;
    s.high = maxLength;
    return s;
}

constexpr NamedSetting NumberSetting(char shortOption, const char* name, const char* valueName,
                                     int RunSettings::*number, int low, int high) {
    NamedSetting s;
    s.shortOption = shortOption;
    s.name = name;
    s.kind = NamedSetting::Kind::Number;
    s.valueName = valueName;
    s.integer = number;
    s.low = low;
    s.high = high;
    return s;
}

// An option without a value that sets flag to setTo (1 or 0).
constexpr NamedSetting FlagSetting(char shortOption, const char* name, int RunSettings::*flag, int setTo) {
    NamedSetting s;
    s.shortOption = shortOption;
    s.name = name;
    s.kind = setTo != 0 ? NamedSetting::Kind::SetsFlag : NamedSetting::Kind::ClearsFlag;
    s.integer = flag;
    return s;
}

// A value that only its own reader knows; write gives what read takes.
constexpr NamedSetting CustomSetting(char shortOption, const char* name, const char* valueName, const char* values,
                                     int RunSettings::*integer, bool (*read)(std::string_view, int&),
                                     std::string (*write)(int)) {
    NamedSetting s;
    s.shortOption = shortOption;
    s.name = name;
    s.kind = NamedSetting::Kind::Custom;
    s.valueName = valueName;
    s.values = values;
    s.integer = integer;
    s.read = read;
    s.write = write;
    return s;
}

// The order of numbering (a FileOrderKind) by its word: listed, name, taken or modified.
bool ReadFileOrder(std::string_view word, int& order);
std::string FileOrderWord(int order);

// The named settings, in the order of the journal's SETTINGS line. The others
// are no option of their own: the path is kadrix-cli's DIRECTORY, a simulation
// (--dry-run) is never journaled, and closing after the scan is the dialog's.
inline constexpr NamedSetting kNamedSettings[] = {
    TextSetting('N', "name", "NAME", &RunSettings::m_strName, RunSettings::kMaxName),
    NumberSetting('s', "start", "NUMBER", &RunSettings::m_nStart, RunSettings::kMinStart, RunSettings::kMaxStart),
    TextSetting('f', "filter", "LIST", &RunSettings::m_strFilter, RunSettings::kMaxFilter),
    FlagSetting('r', "recurse", &RunSettings::m_bRecurse, 1),
    FlagSetting('d', "like-directory", &RunSettings::m_bNameLikeDirectory, 1),
    FlagSetting(0, "continue-numbering", &RunSettings::m_bInitEachDirectory, 0),
    FlagSetting('k', "keep-taken", &RunSettings::m_bRenameForSure, 0),
    FlagSetting('a', "ask", &RunSettings::m_bNoAsk, 0),
    TextSetting('l', "log", "FILE", &RunSettings::m_strLogFile, RunSettings::kMaxLogFile, &RunSettings::m_bLogging),
    CustomSetting(0, "order", "ORDER", "listed, name, taken or modified", &RunSettings::m_nOrder, ReadFileOrder,
                  FileOrderWord),
};

// Gives the setting the option's value (none for a flag); false when the value
// is not one the setting takes. A text's length is the caller's to check, who
// knows how characters are counted.
bool ReadSetting(const NamedSetting& setting, std::string_view value, RunSettings& settings);

// The setting's value as its option means it: the text, the number, 1 or 0
// for a flag as the option sets it or not.
std::string SettingText(const NamedSetting& setting, const RunSettings& settings);
