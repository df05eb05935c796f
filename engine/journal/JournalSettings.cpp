/*
 * Builds a journal's opening lines as one string in a fixed order: a keyword, then a tab and its
 * value, or one tab before each of the settings.
 */
#include "JournalSettings.h"

#include "JournalFormat.h"
#include "SettingNames.h"

namespace jf = journal_format;

std::string JournalHeader(const RunSettings& s, const LocalTime& started, const std::string& topDirectory,
                          const FileIdentity& topIdentity, std::uint64_t bornBefore) {
    std::string text;
    text.append(jf::kMagic).append("\t").append(jf::kVersion).push_back('\n');
    text.append(jf::kStart).push_back('\t');
    jf::AppendTime(text, started);
    text.append("\n").append(jf::kPath).push_back('\t');
    jf::AppendEscaped(text, topDirectory);
    text.append("\n").append(jf::kTop).push_back('\t');
    jf::AppendIdentity(text, topIdentity);
    text.append("\n").append(jf::kBornBefore).append("\t").append(std::to_string(bornBefore));
    // The settings by the names of kadrix-cli's options, as its options mean them.
    text.append("\n").append(jf::kSettings);
    for (const NamedSetting& setting : kNamedSettings) {
        text.append("\t").append(setting.name).push_back('=');
        jf::AppendEscaped(text, SettingText(setting, s));
    }
    // The reader leaves out a last line without its line break, so without this one the settings
    // would be lost or run into the next record.
    text.push_back('\n');
    return text;
}
