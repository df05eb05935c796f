#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DialogHarness.h"
#include "TestApp.h"
#include "WinApp.h"
#include "resource.h"

namespace {

constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// A resource of the program: type, numeric name, language.
using Entry = std::tuple<WORD, WORD, WORD>;

BOOL CALLBACK OnLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR entries) {
    const auto number = [](LPCSTR id) { return IS_INTRESOURCE(id) ? LOWORD(reinterpret_cast<ULONG_PTR>(id)) : 0xFFFF; };
    reinterpret_cast<std::vector<Entry>*>(entries)->emplace_back(number(type), number(name), language);
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR entries) {
    ::EnumResourceLanguagesA(module, type, name, &OnLanguage, entries);
    return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR entries) {
    ::EnumResourceNamesA(module, type, &OnName, entries);
    return TRUE;
}

std::vector<Entry> ProgramResources() {
    std::vector<Entry> entries;
    ::EnumResourceTypesA(::GetModuleHandleA(nullptr), &OnType, reinterpret_cast<LONG_PTR>(&entries));
    return entries;
}

std::string VersionString(const std::vector<char>& info, const char* key) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040704B0\\") + key;
    if (!::VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) return "(none)";
    return value;
}

}  // namespace

TEST(Resources, EveryResourceStandsInGermanOnceAndNothingElseIsThere) {
    const auto id = [](LPCSTR resource) { return LOWORD(reinterpret_cast<ULONG_PTR>(resource)); };
    const std::set<Entry> expected = {
        {id(RT_DIALOG), IDD_ABOUTBOX, kGerman},
        {id(RT_DIALOG), IDD_MAIN, kGerman},
        {id(RT_STRING), IDS_ABOUTBOX / 16 + 1, kGerman},  // the block of string 101
        {id(RT_GROUP_ICON), IDR_MAINFRAME, kGerman},
        {id(RT_ICON), 1, kGerman},
        {id(RT_VERSION), VS_VERSION_INFO, kGerman},
        {id(RT_MANIFEST), id(CREATEPROCESS_MANIFEST_RESOURCE_ID), kGerman},
    };
    const std::vector<Entry> found = ProgramResources();
    EXPECT_EQ(std::set<Entry>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_NE(::FindResourceExA(nullptr, RT_DIALOG, MAKEINTRESOURCEA(IDD_ABOUTBOX), 1031), nullptr);
}

TEST(Resources, TheIconIsOneImageOf32By32PixelsIn16Colours) {
    HRSRC resource = ::FindResourceExA(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINFRAME), kGerman);
    ASSERT_NE(resource, nullptr);
    const auto* group = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, resource)));
    ASSERT_NE(group, nullptr);
    // The group header: reserved, type 1, count; then one 14-byte entry.
    const auto word = [group](int offset) { return static_cast<WORD>(group[offset] | group[offset + 1] << 8); };
    EXPECT_EQ(word(2), 1);
    ASSERT_EQ(word(4), 1);
    EXPECT_EQ(group[6], 32);      // width
    EXPECT_EQ(group[7], 32);      // height
    EXPECT_EQ(group[8], 16);      // colours
    EXPECT_EQ(word(6 + 6), 4);    // bits per pixel
}

TEST(Resources, TheVersionReads1001) {
    const std::string program = ProgramPath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(program.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoA(program.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                 &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], kGerman);
    EXPECT_EQ(translation[1], 1200);
    EXPECT_EQ(VersionString(info, "FileVersion"), "1.0.0.1");
    EXPECT_EQ(VersionString(info, "ProductVersion"), "1.0.0.1");
}

TEST(Resources, TheManifestGivesTheDialogCommonControls6WithoutDpiAwareness) {
    EXPECT_TRUE(TheTestApp().Enable3dControls());
    // Only the buttons of common controls 6 know their ideal size.
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        SIZE size = {};
        EXPECT_TRUE(::SendMessageA(d.Item(IDOK), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        EXPECT_GT(size.cx, 0);
    });
    // Window sizes stay in the units the dialogs were laid out in. (Wine
    // takes every program as aware, so the entry itself is looked at.)
    HRSRC resource = ::FindResourceExA(nullptr, RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, kGerman);
    ASSERT_NE(resource, nullptr);
    const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(nullptr, resource))),
                               ::SizeofResource(nullptr, resource));
    EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);  // also dpiAwareness
}
