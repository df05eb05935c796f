/*
 * Checks the resources built into the program: which entries exist, the icon, the version block,
 * the manifest and the main dialog's template. Nested enumeration callbacks gather the entries,
 * and the manifest is loaded as an activation context and queried through the system. For the
 * dialog, ReadTemplate walks the raw bytes with a TemplateReader, whose calls must follow the
 * order of the fields, and the result is compared with the table kDescribed. One test opens a live
 * dialog, to see which version of the common controls it gets.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DialogHarness.h"
#include "Utf16.h"
#include "TestApp.h"
#include "WinApp.h"
#include "resource.h"

namespace {

// Works out to 0x0407, or 1031 in decimal; both spellings turn up below, in the version block's
// path and in a resource lookup.
constexpr WORD kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// A resource of the program: type, numeric name, language.
using Entry = std::tuple<WORD, WORD, WORD>;

// Innermost of the three callbacks, called once for each language of a resource; entries is the
// caller's vector passed through as an integer. Type and name are either small numbers or pointers
// to text. A textual one is recorded as 0xFFFF, which matches none of the expected entries and so
// shows up as a difference.
BOOL CALLBACK OnLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR entries) {
    const auto number = [](LPCSTR id) { return IS_INTRESOURCE(id) ? LOWORD(reinterpret_cast<ULONG_PTR>(id)) : 0xFFFF; };
    reinterpret_cast<std::vector<Entry>*>(entries)->emplace_back(number(type), number(name), language);
    // TRUE keeps the enumeration going; FALSE would end it at this entry.
    return TRUE;
}

// Middle step: for one name of a type, lists its languages and hands the vector on.
BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR entries) {
    ::EnumResourceLanguagesA(module, type, name, &OnLanguage, entries);
    return TRUE;
}

// Outermost step: for one type, lists its names.
BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR entries) {
    ::EnumResourceNamesA(module, type, &OnName, entries);
    return TRUE;
}

// The enumeration finishes before EnumResourceTypesA returns, so handing the callbacks the address
// of a local vector is sound. A null module name stands for the executable itself.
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
    // CreateActCtxW ignores hModule and lpResourceName unless these flags declare them filled in.
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program;
    request.hModule = ::GetModuleHandleW(nullptr);
    // The macro's type follows the build's character set, so its number is taken out and wrapped
    // again as a wide resource name.
    request.lpResourceName = MAKEINTRESOURCEW(LOWORD(reinterpret_cast<ULONG_PTR>(CREATEPROCESS_MANIFEST_RESOURCE_ID)));
    const HANDLE context = ::CreateActCtxW(&request);
    // CreateActCtxW reports failure as INVALID_HANDLE_VALUE, which unique_ptr would take for a
    // real handle and pass to ReleaseActCtx. Turned into null, it is never released and callers
    // can test for it.
    return ActivationContext(context == INVALID_HANDLE_VALUE ? nullptr : context, &::ReleaseActCtx);
}

// The systems the manifest names, as the loader lists them. Current systems,
// and Wine, give each entry a MaxVersionTested too, 8-byte aligned, which
// MinGW's COMPATIBILITY_CONTEXT_ELEMENT lacks: the size of the answer tells
// which layout it has.
std::set<std::string> SupportedSystems(HANDLE context) {
    // The first query has no buffer and serves only to learn the size; its failure is expected.
    SIZE_T size = 0;
    ::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
    // At least four bytes, so that the count can be copied out even if the size came back as 0.
    std::vector<BYTE> info(std::max<SIZE_T>(size, sizeof(DWORD)));
    if (!::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, info.data(), info.size(),
                        &size)) {
        return {"(query failed)"};
    }
    DWORD count = 0;
    std::memcpy(&count, info.data(), sizeof count);
    // A plain entry is a 16-byte GUID and a 4-byte type, 20 in all. With the 8-byte version field,
    // aligned, it takes 32, and the count in front is padded from 4 to 8. Four entries thus make
    // 84 or 136 bytes; the two formulas never agree for the same count.
    const bool withTested = size == 8 + count * 32;
    if (!withTested && size != 4 + count * 20) return {"(unknown layout)"};
    const size_t first = withTested ? 8 : 4;
    const size_t step = withTested ? 32 : 20;
    std::set<std::string> systems;
    for (DWORD i = 0; i < count; ++i) {
        // The fields are copied out by offset because no structure declared here fits both
        // layouts.
        GUID id;
        DWORD type = 0;
        std::memcpy(&id, info.data() + first + i * step, sizeof id);
        std::memcpy(&type, info.data() + first + i * step + sizeof id, sizeof type);
        // The list can hold other kinds of compatibility entries, which are no operating systems.
        if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
        // The text has 38 characters with braces and hyphens, 39 with the terminating zero.
        char text[40];
        std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                      static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                      id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
        // A set, so the order of the manifest's entries does not matter to the comparison.
        systems.insert(text);
    }
    return systems;
}

// One windowsSettings entry of the manifest, found by its namespace and name.
std::wstring Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    // Room for 63 characters and the zero. A longer value makes the query fail and reads as
    // "(none)", just like a missing one.
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!::QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written)) return L"(none)";
    return value;
}

// The main dialog's template as the resource holds it (DLGTEMPLATEEX).
struct TemplateControl {
    // The template stores 32 bits; the cast to int turns 0xFFFFFFFF into -1, the value of
    // IDC_STATIC.
    int id;
    std::wstring windowClass;  // by name, also where the template gives an ordinal; in capitals
    std::wstring text;
    RECT rect;  // x, y, x + width, y + height in dialog units
    DWORD style;
};
// The defaults are what a caller gets when the template is missing or of the old format: no
// caption, no font, no controls. The comparisons then fail without touching invalid memory.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {};
    std::wstring caption;
    int pointSize = 0;
    std::wstring font;
    std::vector<TemplateControl> controls;
};

// A cursor over the template's bytes, which it neither owns nor measures: the data must outlive
// it, and the caller has to ask for the fields in the order in which they are stored. A field read
// with the wrong size shifts everything after it.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : m_data(data) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    std::wstring String() {
        std::wstring text;
        // The terminating zero is consumed too, leaving the cursor on the next field; an empty
        // string takes one word.
        for (WORD c; (c = Word()) != 0;) text += static_cast<wchar_t>(c);
        return text;
    }
    // A name or an ordinal; ordinals of the predefined classes by name.
    std::wstring NameOrOrdinal() {
        // Only looked at, not taken: in the case of a string this word is already its first
        // character, and String must still see it.
        const WORD first = Peek();
        if (first == 0) {
            Word();
            return {};
        }
        if (first != 0xFFFF) return String();
        Word();
        const WORD ordinal = Word();
        // The order is that of the ordinals 0x80 to 0x85, which index it: 0x82 gives entry 2,
        // STATIC.
        static const wchar_t* const kClasses[] = {L"BUTTON",    L"EDIT",    L"STATIC",
                                                  L"LISTBOX",   L"SCROLLBAR", L"COMBOBOX"};
        if (ordinal >= 0x80 && ordinal <= 0x85) return kClasses[ordinal - 0x80];
        // An ordinal outside the predefined classes stays recognisable as a number behind "#".
        return L"#" + std::to_wstring(ordinal);
    }
    // Rounds up to a multiple of four, counted from the start of the template: 21 becomes 24, and
    // 24 stays 24.
    void AlignToDword() { m_offset = (m_offset + 3) & ~std::size_t{3}; }
    void Skip(std::size_t bytes) { m_offset += bytes; }

private:
    // Copied with memcpy, since a field need not lie on an address that suits its type.
    template <class T>
    T Take() {
        T value;
        std::memcpy(&value, m_data + m_offset, sizeof value);
        m_offset += sizeof value;
        return value;
    }
    WORD Peek() const {
        WORD value;
        std::memcpy(&value, m_data + m_offset, sizeof value);
        return value;
    }
    const BYTE* m_data;
    std::size_t m_offset = 0;
};

// Follows the layout of an extended template: a fixed header, menu, class and caption, the font if
// there is one, then the controls. Fields of no interest are still read, to move the cursor past
// them. The resource's memory belongs to the module, so nothing is freed.
DialogTemplate ReadTemplate(WORD id) {
    DialogTemplate dialog;
    HRSRC resource = ::FindResourceExW(nullptr, reinterpret_cast<LPCWSTR>(RT_DIALOG), MAKEINTRESOURCEW(id), kGerman);
    const auto* data = resource != nullptr ? static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, resource)))
                                           : nullptr;
    if (data == nullptr) return dialog;
    TemplateReader in(data);
    // An extended template starts with version 1 and the mark 0xFFFF. The older format starts with
    // its style and would be misread from here on.
    if (in.Word() != 1 || in.Word() != 0xFFFF) return dialog;  // not extended
    in.Dword();                                                 // help id
    dialog.exStyle = in.Dword();
    dialog.style = in.Dword();
    const WORD count = in.Word();
    // Declarators in one declaration are initialised from left to right, so the four reads happen
    // in stored order.
    const short x = in.Short(), y = in.Short(), cx = in.Short(), cy = in.Short();
    // Position and size become edges, the form in which Units builds the expected rectangles.
    dialog.rect = {x, y, x + cx, y + cy};
    in.NameOrOrdinal();  // menu
    in.NameOrOrdinal();  // class
    dialog.caption = in.String();
    // The font fields exist only if the style asks for a font; reading them regardless would
    // swallow the start of the first control.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = in.Word();
        in.Word();  // weight
        in.Skip(2);  // italic, character set
        dialog.font = in.String();
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control starts on a four-byte boundary, while the string or creation data before it
        // can end anywhere.
        in.AlignToDword();
        TemplateControl control;
        in.Dword();  // help id
        in.Dword();  // extended style
        control.style = in.Dword();
        const short cx0 = in.Short(), cy0 = in.Short(), cw = in.Short(), ch = in.Short();
        control.rect = {cx0, cy0, cx0 + cw, cy0 + ch};
        control.id = static_cast<int>(in.Dword());
        // Class names compare without case.
        control.windowClass = in.NameOrOrdinal();
        for (wchar_t& c : control.windowClass) c = static_cast<wchar_t>(::towupper(c));
        control.text = in.NameOrOrdinal();
        // The word gives the number of bytes that follow it, so it is read first and then skipped
        // by.
        in.Skip(in.Word());  // creation data
        dialog.controls.push_back(control);
    }
    return dialog;
}

// Used inside EXPECT_TRUE: gtest's own templates, which EXPECT_EQ relies on, would not find an
// operator declared in this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// The path names the string table by language and code page in hexadecimal: 0407 is German and
// 04B0 is 1200, Unicode. The found value points into info, and the return copies it, so the result
// may outlive the buffer.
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
    // Strings are stored in blocks of sixteen, named by id / 16 + 1: string 101 lies in block 101
    // / 16 + 1 = 7.
    const std::set<Entry> expected = {
        {id(RT_DIALOG), IDD_ABOUTBOX, kGerman},
        {id(RT_DIALOG), IDD_MAIN, kGerman},
        {id(RT_STRING), IDS_ABOUTBOX / 16 + 1, kGerman},  // the block of string 101
        {id(RT_GROUP_ICON), IDR_MAINFRAME, kGerman},
        {id(RT_ICON), 1, kGerman},
        {id(RT_ACCELERATOR), IDR_MAINFRAME, kGerman},
        {id(RT_VERSION), VS_VERSION_INFO, kGerman},
        {id(RT_MANIFEST), id(CREATEPROCESS_MANIFEST_RESOURCE_ID), kGerman},
    };
    const std::vector<Entry> found = ProgramResources();
    EXPECT_EQ(std::set<Entry>(found.begin(), found.end()), expected);
    // The set above hides repeated entries; comparing the counts brings them out.
    EXPECT_EQ(found.size(), expected.size());
    // Asks with the bare number 1031, so a wrong kGerman could not agree with itself unnoticed.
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
    // The header takes six bytes, so the entry's first byte is at offset 6.
    EXPECT_EQ(group[6], 32);      // width
    EXPECT_EQ(group[7], 32);      // height
    EXPECT_EQ(group[8], 16);      // colours
    // Six bytes into the entry, after width, height, colours, a reserved byte and the planes. Four
    // bits make the 16 colours.
    EXPECT_EQ(word(6 + 6), 4);    // bits per pixel
}

TEST(Resources, TheVersionReads1001) {
    const std::string program = ProgramPath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(program.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    // The results of VerQueryValueA point into this buffer, so it has to live to the end of the
    // test.
    ASSERT_TRUE(::GetFileVersionInfoA(program.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half holds two 16-bit parts: 1.0 in the upper value gives 0x00010000, and 0.1 in the
    // lower gives 0x00000001, together 1.0.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                 &length));
    // The length is in bytes here: four of them are one pair of language and code page.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], kGerman);
    // 1200 is 0x04B0, the code page in the path that VersionString builds; the pair must match it
    // for the strings to be found.
    EXPECT_EQ(translation[1], 1200);
    EXPECT_EQ(VersionString(info, "FileVersion"), "1.0.0.1");
    EXPECT_EQ(VersionString(info, "ProductVersion"), "1.0.0.1");
}

TEST(Resources, TheManifestGivesTheDialogCommonControls6) {
    EXPECT_TRUE(TheTestApp().Enable3dControls());
    // Only the buttons of common controls 6 know their ideal size.
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        // A width of zero asks the button for its ideal width as well as its height.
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
    // Stops here if the manifest cannot be loaded, since the queries below need a valid context.
    ASSERT_NE(manifest, nullptr) << ::GetLastError();
    // In lower case, as SupportedSystems prints them; the comparison is by text.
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

namespace {

// The style combinations of the table below. ES_LEFT, SS_LEFT and BS_PUSHBUTTON are zero and
// merely name the variant, so the comparison cannot tell whether they were written.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// Without WS_TABSTOP, so Tab passes over the small browse buttons.
constexpr DWORD kSmallButton = kChild | BS_PUSHBUTTON;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;

// Takes position and size as a resource script gives them and returns edges: the path field's 60,
// 24, 174, 12 becomes 60, 24, 234, 36, and the next button starts at 234.
RECT Units(int x, int y, int cx, int cy) { return {x, y, x + cx, y + cy}; }

// The main dialog's controls as they are described, in their order, and
// the order list, which comes after "Rename files like directory".
const TemplateControl kDescribed[] = {
    {IDC_PATH, L"EDIT", L"", Units(60, 24, 174, 12), kEdit},
    {IDC_BROWSE_FOLDER, L"BUTTON", L"<", Units(234, 24, 15, 12), kSmallButton},
    {IDC_BROWSE_PATH, L"BUTTON", L"...", Units(249, 24, 15, 12), kSmallButton},
    {IDC_START, L"EDIT", L"", Units(60, 45, 63, 12), kEdit},
    {IDC_INIT_EACH_DIRECTORY, L"BUTTON", L"Initialize on each directory", Units(129, 45, 97, 10), kCheck},
    {IDC_NAME, L"EDIT", L"", Units(60, 66, 204, 12), kEdit},
    {IDC_LOGGING, L"BUTTON", L"Logging:", Units(12, 87, 43, 10), kCheck},
    {IDC_LOGFILE, L"EDIT", L"", Units(60, 87, 189, 12), kEdit},
    {IDC_BROWSE_LOGFILE, L"BUTTON", L"<", Units(249, 87, 15, 12), kSmallButton},
    {IDC_FILTER, L"EDIT", L"", Units(60, 108, 204, 12), kEdit},
    {IDC_RENAME_FOR_SURE, L"BUTTON", L"Rename each file for sure", Units(291, 24, 99, 10), kCheck},
    {IDC_NO_ASK, L"BUTTON", L"No ask", Units(291, 39, 81, 10), kCheck},
    {IDC_CLOSE_AFTER_SCAN, L"BUTTON", L"Close after scan", Units(291, 54, 84, 10), kCheck},
    {IDC_SIMULATE, L"BUTTON", L"Simulate renaming", Units(291, 69, 73, 10), kCheck},
    {IDC_RECURSE, L"BUTTON", L"Recurse sub directories", Units(291, 87, 99, 10), kCheck},
    {IDC_LIKE_DIRECTORY, L"BUTTON", L"Rename files like directory", Units(291, 99, 99, 10), kCheck},
    {IDOK, L"BUTTON", L"&Scan...", Units(408, 12, 50, 14), kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDC_CLOSE, L"BUTTON", L"&Close", Units(408, 33, 50, 14), kButton},
    {IDC_TEST, L"BUTTON", L"Test", Units(408, 60, 50, 14), kButton & ~WS_VISIBLE},
    {IDC_PROTOCOL_TOGGLE, L"BUTTON", L"Protocoll <<", Units(408, 114, 50, 14), kButton},
    {IDC_PROTOCOL, L"LISTBOX", L"", Units(12, 169, 435, 159),
     kChild | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL},
    {IDC_STATIC, L"STATIC", L"Path to scan:", Units(12, 26, 48, 8), kLabel},
    {IDC_STATIC, L"BUTTON", L"Settings", Units(6, 6, 267, 123), kGroup},
    {IDC_STATIC, L"STATIC", L"Start with:", Units(12, 48, 45, 8), kLabel},
    {IDC_STATIC, L"STATIC", L"Name:", Units(12, 68, 45, 8), kLabel},
    {IDC_STATIC, L"BUTTON", L"Options", Units(282, 6, 117, 123), kGroup},
    {IDC_STATIC, L"BUTTON", L"Logging", Units(6, 153, 450, 183), kGroup},
    {IDC_STATIC, L"STATIC", L"Filter:", Units(12, 111, 48, 8), kLabel},
    {IDC_STATUS, L"STATIC", L"", Units(9, 138, 438, 8), kLabel},
};
// Counted from zero: the check box named here is entry 15, so the label is expected at 16 and the
// list at 17.
constexpr std::size_t kOrderAt = 16;  // after "Rename files like directory"
// The same rectangle as the "Options" entry in the table; the two have to change together.
const RECT kOptionsGroup = Units(282, 6, 117, 123);

bool Intersect(const RECT& a, const RECT& b) {
    RECT common;
    return ::IntersectRect(&common, &a, &b) != FALSE;
}

// Shared edges count as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

TEST(Resources, TheMainTemplateHoldsTheDescribedControlsUnchangedAndTheOrderListAtTheFootOfTheOptions) {
    const DialogTemplate dialog = ReadTemplate(IDD_MAIN);
    EXPECT_EQ(dialog.caption, L"Kadro for Windows");
    EXPECT_TRUE(dialog.rect == Units(0, 0, 463, 341));
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.font, L"MS Sans Serif");
    // Compared as a whole, so a style bit too many fails just as a missing one does.
    EXPECT_EQ(dialog.style, static_cast<DWORD>(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION |
                                               WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_EQ(dialog.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    // 29 described controls and two more make 31. An ASSERT, because the indexing and erasing
    // below rely on that number.
    ASSERT_EQ(dialog.controls.size(), std::size(kDescribed) + 2);

    // The described ones, in their order, with the two new ones between.
    std::vector<TemplateControl> described = dialog.controls;
    // Both are copies, not references, because the erase below moves later controls into their
    // places.
    const TemplateControl label = described[kOrderAt];
    const TemplateControl order = described[kOrderAt + 1];
    // With entries 16 and 17 gone, the Scan button moves from 18 to 16 and lines up with the table
    // again.
    described.erase(described.begin() + kOrderAt, described.begin() + kOrderAt + 2);
    for (std::size_t i = 0; i < std::size(kDescribed); ++i) {
        const TemplateControl& want = kDescribed[i];
        const TemplateControl& got = described[i];
        // Names the control in the message of a comparison that fails inside this round.
        SCOPED_TRACE(Narrow(want.text) + " " + std::to_string(want.id));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.windowClass, want.windowClass);
        EXPECT_EQ(got.text, want.text);
        EXPECT_TRUE(got.rect == want.rect);
        EXPECT_EQ(got.style, want.style);
    }

    // "Order:", its label first (a label's mnemonic reaches the next control).
    EXPECT_EQ(label.id, IDC_STATIC);
    EXPECT_EQ(label.windowClass, L"STATIC");
    EXPECT_EQ(label.text, L"&Order:");
    EXPECT_EQ(label.style, kLabel);
    EXPECT_EQ(order.id, IDC_ORDER);
    EXPECT_EQ(order.windowClass, L"COMBOBOX");
    // The mask takes in the whole low byte, so an owner-drawn or editable combo box fails too.
    EXPECT_EQ(order.style & 0xFF, static_cast<DWORD>(CBS_DROPDOWNLIST));
    // Only these three bits are demanded; others, such as a scroll bar, are free.
    EXPECT_EQ(order.style & (WS_TABSTOP | WS_VISIBLE | WS_CHILD), static_cast<DWORD>(WS_TABSTOP | WS_VISIBLE | WS_CHILD));
    // In the free room: inside the Options group, below its last check box.
    // The list's own height is what it drops down; its field is 12 units or so.
    const RECT field = {order.rect.left, order.rect.top, order.rect.right, order.rect.top + 12};
    for (const RECT& rect : {label.rect, field}) {
        EXPECT_TRUE(Inside(rect, kOptionsGroup));
        // The last check box ends at 99 + 10 = 109 and the group at 6 + 123 = 129, so a field 12
        // units high may start anywhere from 109 to 117.
        EXPECT_GE(rect.top, kDescribed[kOrderAt - 1].rect.bottom);
        for (const TemplateControl& other : kDescribed) {
            // The group boxes are frames around other controls and would overlap by design. The
            // hidden Test button is compared as well.
            if (other.style == kGroup) continue;
            EXPECT_FALSE(Intersect(rect, other.rect)) << Narrow(other.text) << " " << other.id;
        }
    }
    // The loop covers only the table, which holds neither of these two, so they are compared with
    // each other here.
    EXPECT_FALSE(Intersect(label.rect, field));

    // Each mnemonic once.
    std::set<wchar_t> mnemonics;
    for (const TemplateControl& control : dialog.controls) {
        const std::size_t amp = control.text.find(L'&');
        // Skips texts without an ampersand, and those where no letter follows it.
        if (amp == std::wstring::npos || amp + 1 >= control.text.size()) continue;
        // The insert reports false for a letter already in the set, which is how a repeated
        // mnemonic is noticed. Lower case, because Alt+S and Alt+s reach the same control.
        EXPECT_TRUE(mnemonics.insert(static_cast<wchar_t>(::towlower(control.text[amp + 1]))).second)
            << Narrow(control.text);
    }
    // From "&Scan...", "&Close" and "&Order:".
    EXPECT_EQ(mnemonics, (std::set<wchar_t>{L's', L'c', L'o'}));
}
