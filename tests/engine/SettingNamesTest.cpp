#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "SettingNames.h"

namespace {

// Each member of RunSettings is in kNamedSettings, or left out on purpose:
// so that a new setting cannot be missing from kadrix-cli and the journal.
TEST(NamedSettings, NameEveryRunSettingOnceOrLeaveItOutOnPurpose) {
    RunSettings s;
    // A member added to RunSettings stops this from compiling: name it here,
    // then in kNamedSettings (or below, with the reason).
    auto& [renameForSure, noAsk, name, path, logFile, start, logging, closeAfterScan, simulate, filter, recurse,
           nameLikeDirectory, initEachDirectory, order] = s;
    struct Member {
        const void* at;
        const char* name;
    };
    const Member members[] = {
        {&renameForSure, "m_bRenameForSure"}, {&noAsk, "m_bNoAsk"},
        {&name, "m_strName"},                 {&path, "m_strPath"},
        {&logFile, "m_strLogFile"},           {&start, "m_nStart"},
        {&logging, "m_bLogging"},             {&closeAfterScan, "m_bCloseAfterScan"},
        {&simulate, "m_bSimulate"},           {&filter, "m_strFilter"},
        {&recurse, "m_bRecurse"},             {&nameLikeDirectory, "m_bNameLikeDirectory"},
        {&initEachDirectory, "m_bInitEachDirectory"}, {&order, "m_nOrder"},
    };
    // kadrix-cli's DIRECTORY; a simulation, never journaled; the dialog's own.
    std::vector<const void*> covered = {&s.m_strPath, &s.m_bSimulate, &s.m_bCloseAfterScan};
    std::set<std::string> names;
    std::set<char> shortOptions;
    for (const NamedSetting& setting : kNamedSettings) {
        EXPECT_TRUE(names.insert(setting.name).second) << setting.name;
        if (setting.shortOption != 0) {
            EXPECT_TRUE(shortOptions.insert(setting.shortOption).second) << setting.name;
        }
        if (setting.text != nullptr) covered.push_back(&(s.*setting.text));
        if (setting.integer != nullptr) covered.push_back(&(s.*setting.integer));
        if (setting.enabledBy != nullptr) covered.push_back(&(s.*setting.enabledBy));
    }
    for (const Member& member : members) {
        EXPECT_EQ(std::count(covered.begin(), covered.end(), member.at), 1) << member.name;
    }
    EXPECT_EQ(covered.size(), std::size(members));
}

bool ReadTwoWords(std::string_view value, int& integer) {
    if (value != "one" && value != "two") return false;
    integer = value == "one" ? 1 : 2;
    return true;
}

std::string WriteTwoWords(int integer) { return integer == 1 ? "one" : "two"; }

struct KindCase {
    NamedSetting setting;
    std::string value;
    bool taken;
    std::string written;  // the text afterwards
};

// Every kind reads its value into its member and writes what it read, as the
// option means it; a value not taken leaves the settings alone.
TEST(NamedSettings, ReadAndWriteEachKind) {
    const NamedSetting name = TextSetting('N', "name", "NAME", &RunSettings::m_strName, 5);
    const NamedSetting log = TextSetting('l', "log", "FILE", &RunSettings::m_strLogFile, 5, &RunSettings::m_bLogging);
    const NamedSetting start = NumberSetting('s', "start", "NUMBER", &RunSettings::m_nStart, -3, 20);
    const NamedSetting wide = NumberSetting('s', "start", "NUMBER", &RunSettings::m_nStart, 0, INT_MAX);
    const NamedSetting recurse = FlagSetting('r', "recurse", &RunSettings::m_bRecurse, 1);
    const NamedSetting keep = FlagSetting('k', "keep-taken", &RunSettings::m_bRenameForSure, 0);
    const NamedSetting words =
        CustomSetting('w', "word", "WORD", "one or two", &RunSettings::m_nStart, ReadTwoWords, WriteTwoWords);
    const KindCase cases[] = {
        {name, "Rom", true, "Rom"},
        {name, "", true, ""},
        {log, "a.log", true, "a.log"},
        {start, "20", true, "20"},
        {start, "-3", true, "-3"},
        {start, "+07", true, "7"},
        {start, "21", false, "0"},
        {start, "-4", false, "0"},
        {start, " 1", false, "0"},
        {start, "1 ", false, "0"},
        {start, "", false, "0"},
        {wide, "2147483647", true, "2147483647"},
        {wide, "2147483648", false, "0"},  // held to INT_MAX, yet not a number of int
        {recurse, "", true, "1"},
        {keep, "", true, "1"},
        {words, "two", true, "two"},
        {words, "three", false, "two"},  // the default 0 writes as "two"
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.setting.name) + " '" + c.value + "'");
        RunSettings settings;
        EXPECT_EQ(ReadSetting(c.setting, c.value, settings), c.taken);
        EXPECT_EQ(SettingText(c.setting, settings), c.written);
    }

    // The defaults, as kadrix-cli's options mean them; a log file is
    // written only while logging is on.
    RunSettings defaults;
    defaults.m_strLogFile = "old.log";
    EXPECT_EQ(SettingText(recurse, defaults), "0");
    EXPECT_EQ(SettingText(keep, defaults), "0");
    EXPECT_EQ(SettingText(log, defaults), "");
    defaults.m_bLogging = 1;
    EXPECT_EQ(SettingText(log, defaults), "old.log");
}

}  // namespace
