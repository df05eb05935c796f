/*
 * Checks the main window's frame: its system menu, About box, icons, painting when minimized and
 * F1. The tests send the window the messages Windows would send and look at the result from
 * outside, through handles and window texts. A modal box blocks the call that opened it, so a
 * SelectionAnswerer set up beforehand inspects and closes it. The application object is shared by
 * the whole process, which is why its recorded help calls are cleared around their test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "SelectionAnswerer.h"
#include "TestApp.h"
#include "resource.h"

namespace {

// As the menu and the window hold them.
constexpr wchar_t kAboutEntry[] = L"Inf&o \u00FCber Kadrix...";
constexpr wchar_t kAboutCaption[] = L"Info \u00FCber Kadrix";

// What the user sees of the main dialog.
struct DialogState {
    std::vector<std::string> texts;
    std::vector<bool> checks;
    std::vector<std::string> protocol;
    RECT rect;

    // RECT has no comparison of its own, hence EqualRect.
    bool operator==(const DialogState& other) const {
        return texts == other.texts && checks == other.checks && protocol == other.protocol &&
               ::EqualRect(&rect, &other.rect);
    }
};

// The controls are read in a fixed order, so two states can be compared entry by entry. A change
// in a control that is not listed here goes unnoticed; a new one has to be added to be covered.
DialogState StateOf(const DialogHarness& d) {
    DialogState state{};
    for (const int id : {IDC_PATH, IDC_START, IDC_NAME, IDC_LOGFILE, IDC_FILTER, IDC_STATUS, IDC_PROTOCOL_TOGGLE}) {
        state.texts.push_back(d.Text(id));
    }
    for (const int id : {IDC_RENAME_FOR_SURE, IDC_NO_ASK, IDC_CLOSE_AFTER_SCAN, IDC_LOGGING, IDC_SIMULATE, IDC_RECURSE,
                         IDC_LIKE_DIRECTORY, IDC_INIT_EACH_DIRECTORY}) {
        state.checks.push_back(d.IsChecked(id));
    }
    state.protocol = d.ProtocolLines();
    state.rect = d.WindowRect();
    return state;
}

// The child of a dialog with the given window class and text.
HWND FindChild(HWND dialog, const char* className, const std::string& text) {
    // Goes through the direct children only and returns the first match, or null when there is
    // none.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(child, name, sizeof name);
        // Window class names do not depend on case, so they are compared without it; the text must
        // match exactly.
        if (lstrcmpiA(name, className) == 0 && GetWindowTextString(child) == text) return child;
    }
    return nullptr;
}

// What the About box showed while it was open.
struct AboutBox {
    std::wstring caption;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool versionText = false;  // "Kadrix, Version 1.0", without mnemonic processing
    bool icon = false;         // an icon control showing an icon
    bool defaultOk = false;    // "OK" as the default button
    SIZE clientSize = {};
    SIZE templateSize = {};  // 217 x 55 dialog units in pixels
};

// Works on the open box and copies what it finds, because the box and its controls are gone when
// the checks are made.
AboutBox Inspect(HWND box) {
    AboutBox about;
    wchar_t caption[64] = {};
    ::GetWindowTextW(box, caption, 64);
    about.caption = caption;
    about.owner = ::GetWindow(box, GW_OWNER);
    // Without an owner this is false as well, so it means a disabled owner only together with the
    // check of the owner itself.
    about.ownerEnabled = about.owner != nullptr && ::IsWindowEnabled(about.owner);
    HWND text = FindChild(box, "Static", "Kadrix, Version 1.0");
    about.versionText = text != nullptr && (::GetWindowLongA(text, GWL_STYLE) & SS_NOPREFIX) != 0;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        // The low style bits have another meaning in other window classes, so the control must
        // also return an icon when asked for one.
        if ((style & SS_TYPEMASK) == SS_ICON && ::SendMessageA(child, STM_GETICON, 0, 0) != 0) about.icon = true;
    }
    HWND ok = ::GetDlgItem(box, IDOK);
    // The low word holds the id of the default button, the high word a flag that there is one.
    about.defaultOk = ok != nullptr && GetWindowTextString(ok) == "OK" &&
                      LOWORD(::SendMessageA(box, DM_GETDEFID, 0, 0)) == IDOK;
    RECT client = {};
    ::GetClientRect(box, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    about.clientSize = {client.right, client.bottom};
    // Converted by the box itself, so the expected size follows its font: with base units of 8 by
    // 16 pixels, 217 x 55 units are 217 * 8 / 4 = 434 by 55 * 16 / 8 = 110 pixels.
    RECT units = {0, 0, 217, 55};
    ::MapDialogRect(box, &units);
    about.templateSize = {units.right, units.bottom};
    return about;
}

}  // namespace

TEST(WindowShell, TheSystemMenuEndsWithASeparatorAndTheAboutEntry) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 3);
        EXPECT_NE(::GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
        // Windows uses the low four bits of a system command itself, so an id of one's own must
        // leave them zero and stay below 0xF000, as 0x0010 does.
        EXPECT_EQ(IDM_ABOUTBOX, 0x0010);
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, kAboutEntry);
        // The standard entries stay before it: Close is still there.
        EXPECT_NE(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    });
}

TEST(WindowShell, TheAboutCommandShowsTheAboutBoxWhichClosesBackToAnUnchangedDialog) {
    struct Case {
        const char* how;
        void (*close)(HWND box);
    };
    // The messages are posted, so that the callback returns before the box closes. For Escape it
    // is necessary: only a key taken from the queue passes through the box's message loop, which
    // turns it into a cancel.
    const Case cases[] = {
        {"OK", [](HWND box) { ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        {"Escape", [](HWND box) { ::PostMessageA(::GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"close box", [](HWND box) { ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        DialogHarness dialog;
        std::vector<AboutBox> seen;
        HWND mainWindow = nullptr;
        dialog.Run([&](DialogHarness& d) {
            mainWindow = d.m_hWnd;
            d.SetText(IDC_PATH, "C:\\kadrix-missing");
            d.Click(IDOK);  // a run that leaves a protocol and a status
            d.Click(IDC_SIMULATE);
            d.SetText(IDC_NAME, "Name");
            d.Click(IDC_PROTOCOL_TOGGLE);
            // Taken after the fields, a check box and the protocol have been changed, so that a
            // dialog reset to its defaults would be noticed.
            const DialogState before = StateOf(d);
            // The run on the missing path may have recorded a box of its own; from here on only
            // new ones count.
            d.boxes.clear();

            // Set up before the command is sent, as SendMessageA returns only when the About box
            // has closed.
            SelectionAnswerer answerer(d.m_hWnd, [&](HWND box) {
                seen.push_back(Inspect(box));
                c.close(box);
            });
            ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            // Handles what is still queued, so that a message left over from closing the box would
            // show its effect on the main dialog before the checks.
            d.PumpWaitingMessages();

            EXPECT_EQ(answerer.Dialogs().size(), 1u) << c.how;
            EXPECT_TRUE(d.IsOpen()) << c.how;
            EXPECT_TRUE(::IsWindowEnabled(d.m_hWnd)) << c.how;
            EXPECT_TRUE(StateOf(d) == before) << c.how;
            EXPECT_TRUE(d.boxes.empty()) << "no close question after " << c.how;
        });
        // Also keeps seen[0] below from reading an empty vector.
        ASSERT_EQ(seen.size(), 1u) << c.how;
        const AboutBox& about = seen[0];
        EXPECT_EQ(about.caption, kAboutCaption);
        EXPECT_EQ(about.owner, mainWindow);
        EXPECT_FALSE(about.ownerEnabled) << "the About box is modal";
        EXPECT_TRUE(about.versionText);
        EXPECT_TRUE(about.icon);
        EXPECT_TRUE(about.defaultOk);
        EXPECT_EQ(about.clientSize.cx, about.templateSize.cx);
        EXPECT_EQ(about.clientSize.cy, about.templateSize.cy);
    }
}

TEST(WindowShell, OtherSystemCommandsKeepTheirDefaultProcessing) {
    DialogHarness dialog;
    // The answer to the close question; without a Yes the dialog would stay open.
    dialog.answers = {IDYES};
    const INT_PTR result = dialog.Run([](DialogHarness& d) {
        ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(::IsIconic(d.m_hWnd));
        ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(::IsIconic(d.m_hWnd));
        ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // reaches the close question
        d.PumpWaitingMessages();
    });
    // Closing by the system menu ends the dialog like Cancel, not like OK.
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].text, "Close application?");
}

TEST(WindowShell, TheWindowCarriesTheApplicationIconBigAndSmallAndAsItsDragIcon) {
    DialogHarness dialog;
    // LoadIconA returns a shared icon: loading the same resource again gives the same handle, so
    // handles can be compared, and it must not be destroyed here.
    const HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    // Already set before Run, so it does not depend on the window being created.
    EXPECT_EQ(dialog.m_hIcon, icon);
    dialog.Run([&](DialogHarness& d) {
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(d.m_hWnd, WM_GETICON, ICON_BIG, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(d.m_hWnd, WM_GETICON, ICON_SMALL, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(d.m_hWnd, WM_QUERYDRAGICON, 0, 0)), icon);
    });
    ICONINFO info = {};
    // Makes new bitmaps that belong to the caller, so both are deleted at the end. A black and
    // white icon has no color bitmap, only the mask.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP mask = {};
    ::GetObjectA(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
}

namespace {

// Records the background erasures of a minimized window.
class PaintWatch : public DialogHarness {
public:
    std::vector<HDC> iconErases;

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        // The message carries the device context to erase in wParam. It is only noted and then
        // passed on, so the window behaves as it would without the watch.
        if (message == WM_ICONERASEBKGND) iconErases.push_back(reinterpret_cast<HDC>(wParam));
        return DialogHarness::OnWndMsg(message, wParam, lParam, result);
    }
};

}  // namespace

TEST(WindowShell, MinimizedThePaintErasesTheIconBackgroundAndOtherwisePaintsAsUsual) {
    PaintWatch dialog;
    // iconErases belongs to PaintWatch, so it is read through the captured dialog and not through
    // d.
    dialog.Run([&](DialogHarness& d) {
        ::InvalidateRect(d.m_hWnd, nullptr, TRUE);
        ::SendMessageA(d.m_hWnd, WM_PAINT, 0, 0);
        EXPECT_TRUE(dialog.iconErases.empty());
        // No update region is left, so the paint handler has validated the window; otherwise
        // Windows would go on sending WM_PAINT.
        EXPECT_FALSE(::GetUpdateRect(d.m_hWnd, nullptr, FALSE)) << "painted";

        ::ShowWindow(d.m_hWnd, SW_MINIMIZE);
        ASSERT_TRUE(::IsIconic(d.m_hWnd));
        ::SendMessageA(d.m_hWnd, WM_PAINT, 0, 0);
        // Exactly one erasure, which must come from the paint while minimized, as the list was
        // still empty after the normal one.
        ASSERT_EQ(dialog.iconErases.size(), 1u);
        EXPECT_NE(dialog.iconErases[0], nullptr);
        ::ShowWindow(d.m_hWnd, SW_RESTORE);
    });
}

TEST(WindowShell, F1AsksTheApplicationForItsHelp) {
    TestApp& app = TheTestApp();
    // Calls recorded by an earlier test would otherwise end the wait below at once and spoil the
    // count.
    app.helpCalls.clear();
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        d.Focus(IDC_NAME);
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SetForegroundWindow(d.m_hWnd);
        // Two events queued, the key down and the key up; nothing has been handled yet when the
        // call returns.
        EXPECT_EQ(::SendInput(2, keys, sizeof keys[0]), 2u);
        // Waits for the key to arrive, at most 50 rounds with 10 milliseconds of sleep each, about
        // half a second, and stops at the first recorded call.
        for (int i = 0; i < 50 && TheTestApp().helpCalls.empty(); ++i) {
            d.PumpWaitingMessages();
            ::Sleep(10);
        }
    });
    ASSERT_EQ(app.helpCalls.size(), 1u);
    EXPECT_EQ(app.helpCalls[0].command, static_cast<UINT>(HELP_FINDER));
    EXPECT_TRUE(dialog.boxes.empty());
    // Leaves the shared object empty for the tests that follow.
    app.helpCalls.clear();
}
