/*
 * Moves single settings between text and RunSettings, each described by a NamedSetting entry. The
 * entry's kind decides which of its member pointers are followed: text, and enabledBy where there
 * is one, for Text, integer for the other kinds.
 */
#include "SettingNames.h"

#include "Numbers.h"

namespace {

// Plain decimal digits with an optional sign, nothing else, in range.
bool ReadNumber(std::string_view text, int low, int high, int& number) {
    int value = 0;
    if (!ReadSignedInt(text, value) || value < low || value > high) return false;
    // Stored only after the range check, so a refused value leaves the setting as it was.
    number = value;
    return true;
}

// The words of the orders, by FileOrderKind.
constexpr const char* kOrderWords[] = {"listed", "name", "taken", "modified"};

}  // namespace

bool ReadFileOrder(std::string_view word, int& order) {
    // The kind is the index into kOrderWords, so a new kind needs its word at the same place.
    for (int kind = kOrderListed; kind <= kOrderByModified; ++kind) {
        if (word == kOrderWords[kind]) {
            order = kind;
            return true;
        }
    }
    return false;
}

std::string FileOrderWord(int order) {
    // A value that names no order runs as listed (see FileOrderFor).
    return order >= kOrderListed && order <= kOrderByModified ? kOrderWords[order] : kOrderWords[kOrderListed];
}

bool ReadSetting(const NamedSetting& setting, std::string_view value, RunSettings& settings) {
    switch (setting.kind) {
    case NamedSetting::Kind::Text:
        (settings.*setting.text).assign(value);
        // Even an empty text sets the flag.
        if (setting.enabledBy != nullptr) settings.*setting.enabledBy = 1;
        return true;
    case NamedSetting::Kind::Number: return ReadNumber(value, setting.low, setting.high, settings.*setting.integer);
    // A flag's value is not looked at: calling this at all applies the option, even with "0".
    case NamedSetting::Kind::SetsFlag: settings.*setting.integer = 1; return true;
    case NamedSetting::Kind::ClearsFlag: settings.*setting.integer = 0; return true;
    case NamedSetting::Kind::Custom: return setting.read(value, settings.*setting.integer);
    }
    return false;
}

std::string SettingText(const NamedSetting& setting, const RunSettings& settings) {
    switch (setting.kind) {
    case NamedSetting::Kind::Text:
        if (setting.enabledBy != nullptr && settings.*setting.enabledBy == 0) return {};
        return settings.*setting.text;
    case NamedSetting::Kind::Number: return std::to_string(settings.*setting.integer);
    case NamedSetting::Kind::SetsFlag: return settings.*setting.integer != 0 ? "1" : "0";
    // The stored flag is turned round: for continue-numbering, an m_bInitEachDirectory of 0 gives
    // "1".
    case NamedSetting::Kind::ClearsFlag: return settings.*setting.integer == 0 ? "1" : "0";
    case NamedSetting::Kind::Custom: return setting.write(settings.*setting.integer);
    }
    return {};
}
