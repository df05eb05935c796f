#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NameOrder.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TestFiles.h"
#include "Utf16.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Groups of names on which the order by name and the shell's StrCmpLogicalW
// should agree: letters in either case and digits, numbers without leading
// zeros that fit an int, no two names that differ in case alone, and a
// letter beyond ASCII only against names of the same first letter. Where
// they part (punctuation, leading zeros, letters of two alphabets) the shell
// sorts by its language's rules, the order by the file system's fold.
const std::vector<std::vector<const char*>> kAgreedNames = {
    {"IMG1", "img2", "IMG10", "img11", "IMG100", "IMGA", "imgb", "a", "a1", "a2b", "A10", "ab", "B", "x9y", "x10",
     "v2x9", "v2x10", "7", "123456789"},
    {"\xC3\x9C" "bung2", "\xC3\xBC" "bung10", "\xC3\x9C" "bung", "\xC3\xBC" "bungen"},
    {"\xC3\xA4" "pfel", "\xC3\x84" "pfelz", "\xC3\xA4" "pfel3", "\xC3\x84" "pfel20"},
    {"\xC4\x8C" "a1", "\xC4\x8D" "a3", "\xC4\x8C" "a20", "\xC4\x8D" "ab"},
};

TEST(Win32NameOrder, AgreesWithStrCmpLogicalWWhereBothRulesShould) {
    const Win32FileSystem fileSystem;
    for (const std::vector<const char*>& group : kAgreedNames) {
        for (const char* first : group) {
            for (const char* second : group) {
                std::string a;
                std::string b;
                fileSystem.OrderKey(first, a);
                fileSystem.OrderKey(second, b);
                EXPECT_EQ(Sign(CompareForNameOrder(a, first, b, second)),
                          Sign(::StrCmpLogicalW(Widen(first).c_str(), Widen(second).c_str())))
                    << first << " : " << second;
            }
        }
    }
}

// A run by name on the real file system: the file system's own fold, so
// that "ä" and "Ä" are one letter, and numbers by their value.
TEST(Win32NameOrder, ARunByNameNumbersTheFilesAsExplorerShowsThem) {
    TempDirectory dir;
    for (const char* name : {"IMG_10.jpg", "img_9.jpg", "\xC3\x9C" "bung.jpg", "\xC3\xA4" "pfel.jpg", "IMG_1.jpg"}) {
        WriteFile(dir / name, name);
    }
    RunSettings settings;
    settings.m_strPath = dir.Path();
    settings.m_strName = "N";
    settings.m_nStart = 1;
    settings.m_nOrder = kOrderByName;
    ScriptedHost host;
    Win32FileSystem fileSystem;
    Win32Clock clock;
    ScriptedRunScan(settings, host, fileSystem, clock);
    for (const auto& [number, was] : {std::pair{"N00001.jpg", "IMG_1.jpg"}, std::pair{"N00002.jpg", "img_9.jpg"},
                                      std::pair{"N00003.jpg", "IMG_10.jpg"}, std::pair{"N00004.jpg", "\xC3\xA4" "pfel.jpg"},
                                      std::pair{"N00005.jpg", "\xC3\x9C" "bung.jpg"}}) {
        EXPECT_EQ(ReadFile(dir / number), was) << number;
    }
}

}  // namespace
