#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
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

using ActivationContext = std::unique_ptr<void, decltype(&::ReleaseActCtx)>;

// The program's manifest, resource 1 of its module, as an activation context.
ActivationContext ProgramManifest() {
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program;
    request.hModule = ::GetModuleHandleW(nullptr);
    request.lpResourceName = MAKEINTRESOURCEW(LOWORD(reinterpret_cast<ULONG_PTR>(CREATEPROCESS_MANIFEST_RESOURCE_ID)));
    const HANDLE context = ::CreateActCtxW(&request);
    return ActivationContext(context == INVALID_HANDLE_VALUE ? nullptr : context, &::ReleaseActCtx);
}

// The systems the manifest names, as the loader lists them. Current systems,
// and Wine, give each entry a MaxVersionTested too, 8-byte aligned, which
// MinGW's COMPATIBILITY_CONTEXT_ELEMENT lacks: the size of the answer tells
// which layout it has.
std::set<std::string> SupportedSystems(HANDLE context) {
    SIZE_T size = 0;
    ::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
    std::vector<BYTE> info(std::max<SIZE_T>(size, sizeof(DWORD)));
    if (!::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, info.data(), info.size(),
                        &size)) {
        return {"(query failed)"};
    }
    DWORD count = 0;
    std::memcpy(&count, info.data(), sizeof count);
    const bool withTested = size == 8 + count * 32;
    if (!withTested && size != 4 + count * 20) return {"(unknown layout)"};
    const size_t first = withTested ? 8 : 4;
    const size_t step = withTested ? 32 : 20;
    std::set<std::string> systems;
    for (DWORD i = 0; i < count; ++i) {
        GUID id;
        DWORD type = 0;
        std::memcpy(&id, info.data() + first + i * step, sizeof id);
        std::memcpy(&type, info.data() + first + i * step + sizeof id, sizeof type);
        if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
        char text[40];
        std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                      static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                      id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
        systems.insert(text);
    }
    return systems;
}

// One windowsSettings entry of the manifest, found by its namespace and name.
std::wstring Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!::QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written)) return L"(none)";
    return value;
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

TEST(Resources, TheManifestGivesTheDialogCommonControls6) {
    EXPECT_TRUE(TheTestApp().Enable3dControls());
    // Only the buttons of common controls 6 know their ideal size.
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        SIZE size = {};
        EXPECT_TRUE(::SendMessageA(d.Item(IDOK), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        EXPECT_GT(size.cx, 0);
    });
}

// Read as the loader reads it, so that an entry in the wrong namespace or
// element, which the system skips without a word, fails here. (Wine takes
// every program as per-monitor aware, so the process's awareness tells
// nothing.)
TEST(Resources, TheManifestNamesWindows7To11AndMakesTheProgramPerMonitorDpiAware) {
    const ActivationContext manifest = ProgramManifest();
    ASSERT_NE(manifest, nullptr) << ::GetLastError();
    const std::set<std::string> expected = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
    };
    EXPECT_EQ(SupportedSystems(manifest.get()), expected);
    // Windows 7 to 10 1511 read dpiAware: true/pm is system aware on 7 and 8,
    // per monitor on 8.1. Later ones read only dpiAwareness, its first mode
    // that they know.
    EXPECT_EQ(Setting(manifest.get(), L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");
    EXPECT_EQ(Setting(manifest.get(), L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
}
