/*
 * Drives the dialog's order list with window messages and key presses, then compares what the
 * combo box shows with the setting stored beside it. Helpers read list entries, press a mnemonic,
 * move the focus so that the settings are read, and stamp files with known write times. The steps
 * run inside a callback given to the harness's Run, and results needed after the dialog has closed
 * are copied into locals by reference. The last two tests run real scans over a temporary folder:
 * one is judged by the new file names, the other by status samples taken during the scan.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "DialogTexts.h"
#include "Format.h"
#include "RunSettings.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Utf16.h"
#include "WindowProbe.h"
#include "resource.h"

namespace {

// CB_GETLBTEXT takes no buffer size, so the length is asked for first. It leaves out the
// terminating zero: 63 characters just fit the 64 elements, 64 would overrun them. For an index
// out of range both messages answer CB_ERR and the zeroed buffer comes back as an empty string.
std::wstring ItemText(HWND combo, int index) {
    wchar_t text[64] = {};
    if (::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) >= 64) return L"(too long)";
    ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Gives CB_ERR, which is -1, when no entry is selected.
int Selected(const DialogHarness& d) { return static_cast<int>(::SendMessageW(d.Item(IDC_ORDER), CB_GETCURSEL, 0, 0)); }

// Alt and a letter, through the dialog manager as the keyboard sends it.
void PressMnemonic(DialogHarness& d, wchar_t letter) {
    MSG msg = {};
    // IsDialogMessageW handles only messages for the dialog or its children, so this one is
    // addressed to the control with the focus, where a real key would go.
    msg.hwnd = ::GetFocus();
    msg.message = WM_SYSCHAR;
    msg.wParam = letter;
    msg.lParam = 1 | (1 << 29);  // the Alt key is down
    ::IsDialogMessageW(d.m_hWnd, &msg);
}

// The focus leaves the path field: the settings are read.
void ReadSettings(DialogHarness& d) {
    // The path field must have the focus before it can lose it; going there first makes this work
    // from whichever control had the focus.
    d.Focus(IDC_PATH);
    d.Focus(IDC_NAME);
}

// Screen coordinates let the rectangles of sibling windows be compared directly.
RECT ScreenRect(HWND window) {
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return rect;
}

// Sets a file's last-write time to the moment seconds after a fixed one.
void SetWritten(const std::string& path, int seconds) {
    // OPEN_EXISTING makes a mistyped name fail instead of creating an empty file, and the right to
    // write attributes is all that SetFileTime needs.
    HANDLE file = ::CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this helper; the calling test runs on, already marked as failed.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    ULARGE_INTEGER time;
    // File times count steps of 100 nanoseconds, ten million to a second. The cast comes before
    // the product because 300 seconds already make 3,000,000,000, more than an int holds.
    time.QuadPart = 133000000000000000ULL + static_cast<ULONGLONG>(seconds) * 10000000ULL;  // in 2022
    FILETIME written = {time.LowPart, time.HighPart};
    // The two null pointers leave the creation and last-access times as they are.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
}

}  // namespace

// Entries are looked up by the kOrder constants, so the constants must equal the list positions;
// inserting or moving an entry on one side only fails here.
TEST(Order, TheListOffersFourOrdersStartsAsListedAndSitsAfterTheOptionsInTabOrder) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        HWND order = d.Item(IDC_ORDER);
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(::SendMessageW(order, CB_GETCOUNT, 0, 0), 4);
        EXPECT_EQ(ItemText(order, kOrderListed), L"As listed");
        EXPECT_EQ(ItemText(order, kOrderByName), L"Name");
        EXPECT_EQ(ItemText(order, kOrderByTaken), L"Date taken");
        EXPECT_EQ(ItemText(order, kOrderByModified), L"Date modified");
        EXPECT_EQ(Selected(d), kOrderListed);
        EXPECT_EQ(d.m_nOrder, kOrderListed);
        EXPECT_EQ(d.Text(IDC_ORDER), "As listed");
        // Dropped down, the list shows all four at once.
        ::SendMessageW(order, CB_SHOWDROPDOWN, TRUE, 0);
        // GetComboBoxInfo fails unless cbSize is filled in. It is called for the handle of the
        // drop-down list, which is a window of its own.
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(::GetComboBoxInfo(order, &info));
        RECT list = {};
        ::GetClientRect(info.hwndList, &list);
        EXPECT_GE(list.bottom, 4 * ::SendMessageW(order, CB_GETITEMHEIGHT, 0, 0));
        ::SendMessageW(order, CB_SHOWDROPDOWN, FALSE, 0);

        // Starts on the check box just before the list, so two Tabs prove both neighbours: the
        // list after it, then the Scan button.
        d.Focus(IDC_LIKE_DIRECTORY);
        d.PressKey(VK_TAB);
        EXPECT_EQ(d.FocusId(), IDC_ORDER);
        d.PressKey(VK_TAB);
        EXPECT_EQ(d.FocusId(), IDOK);

        // Alt+O from anywhere, the path field here.
        d.Focus(IDC_PATH);
        PressMnemonic(d, L'o');
        EXPECT_EQ(d.FocusId(), IDC_ORDER);
        EXPECT_EQ(Selected(d), kOrderListed) << "the mnemonic only moves the focus";
    });
}

TEST(Order, ItsFieldLiesInTheOptionsGroupBelowTheCheckBoxesAndCoversNoOtherControl) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        d.Click(IDC_PROTOCOL_TOGGLE);  // every control shown
        const RECT field = ScreenRect(d.Item(IDC_ORDER));
        const RECT above = ScreenRect(d.Item(IDC_LIKE_DIRECTORY));
        EXPECT_GE(field.top, above.bottom);
        // The group box is found by its caption because its id, IDC_STATIC, is shared with the
        // labels.
        HWND options = nullptr;
        for (HWND child = ::GetWindow(d.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (GetWindowTextString(child) == "Options") options = child;
        }
        ASSERT_NE(options, nullptr);
        const RECT group = ScreenRect(options);
        EXPECT_TRUE(field.left > group.left && field.right < group.right && field.bottom < group.bottom);
        for (HWND child = ::GetWindow(d.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const LONG style = ::GetWindowLongW(child, GWL_STYLE);
            // The low style bits mean something different in each window class, so a caption is
            // asked for as well before a window counts as a group box and is left out.
            const bool groupBox = (style & BS_TYPEMASK) == BS_GROUPBOX && GetWindowTextString(child) != "";
            if (child == d.Item(IDC_ORDER) || !::IsWindowVisible(child) || groupBox) continue;
            const RECT other = ScreenRect(child);
            RECT common;
            // IntersectRect reports no overlap for rectangles that merely share an edge, so
            // controls may touch.
            EXPECT_FALSE(::IntersectRect(&common, &field, &other))
                << "covers " << GetWindowTextString(child) << " " << ::GetDlgCtrlID(child);
        }
    });
}

TEST(Order, TheChosenOrderIsReadIntoTheSettingsWrittenBackAndLeavesTheProtocol) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        d.SetText(IDC_PATH, "");
        d.Click(IDOK);  // a warning line in the protocol
        ASSERT_EQ(d.ProtocolLines().size(), 1u);

        // One press of Down moves the selection by one entry, so the three rounds walk from "As
        // listed" through the other orders, with a read of the settings after each step.
        d.Focus(IDC_ORDER);
        d.PressKey(VK_DOWN);
        ReadSettings(d);
        EXPECT_EQ(d.m_nOrder, kOrderByName);
        EXPECT_EQ(d.Text(IDC_ORDER), "Name");
        d.Focus(IDC_ORDER);
        d.PressKey(VK_DOWN);
        ReadSettings(d);
        EXPECT_EQ(d.m_nOrder, kOrderByTaken);
        EXPECT_EQ(d.Text(IDC_ORDER), "Date taken");
        d.Focus(IDC_ORDER);
        d.PressKey(VK_DOWN);
        ReadSettings(d);
        EXPECT_EQ(d.m_nOrder, kOrderByModified);
        EXPECT_EQ(d.ProtocolLines().size(), 1u) << "like Simulate, the order keeps the protocol";

        // The way back: UpdateData(FALSE) carries the member into the control, which still shows
        // "Date modified" from the last round.
        d.m_nOrder = kOrderListed;
        d.UpdateData(FALSE);
        EXPECT_EQ(Selected(d), kOrderListed);
        EXPECT_EQ(d.Text(IDC_ORDER), "As listed");
    });
}

TEST(Order, AScanByDateModifiedNumbersTheFilesInTheOrderTheyWereWritten) {
    TempFolder folder("Urlaub");
    // Names in one order, last writes in another.
    const std::vector<std::pair<std::string, int>> files = {{"a.jpg", 300}, {"b.jpg", 200}, {"c.jpg", 100}};
    for (const auto& [name, seconds] : files) {
        // The file's content is its old name, which later tells which file ended up under which
        // number. The time is set afterwards, since writing the content would replace it.
        folder.AddFile(name, name);
        SetWritten(folder.PathOf(name), seconds);
    }
    DialogHarness dialog;
    std::string status;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_START, "1");
        d.SetText(IDC_PATH, folder.Path());
        d.Focus(IDC_ORDER);  // derives the name from the path
        // Three steps down from "As listed": Name, Date taken, Date modified.
        d.PressKey(VK_DOWN);
        d.PressKey(VK_DOWN);
        d.PressKey(VK_DOWN);
        EXPECT_EQ(d.Text(IDC_ORDER), "Date modified");
        d.Click(IDOK);
        status = d.Text(IDC_STATUS);
    });
    EXPECT_EQ(status, texts::kStatusCompleted);
    EXPECT_EQ(dialog.m_nOrder, kOrderByModified);
    EXPECT_EQ(folder.Read("Urlaub00001.jpg"), "c.jpg");
    EXPECT_EQ(folder.Read("Urlaub00002.jpg"), "b.jpg");
    EXPECT_EQ(folder.Read("Urlaub00003.jpg"), "a.jpg");
}

TEST(Order, WhileDatesAreReadTheStatusCountsThemTheWindowAnswersAndEscapeAsksToStop) {
    // Enough files that reading their dates lasts long enough for the probe to catch it under way.
    constexpr int kFiles = 3000;
    TempFolder folder("Viele");
    for (int i = 1; i <= kFiles; ++i) folder.AddFile(Format("img%05d.jpg", i));
    const std::string lead = "Reading dates... ";
    const std::string of = Format(" of %d files", kFiles);
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    const auto readingDates = [&](const WindowProbe::Sample& s) { return s.status.rfind(lead, 0) == 0; };

    DialogHarness dialog;
    // The reply to the stop question that Escape brings up.
    dialog.answers = {IDYES};
    std::vector<WindowProbe::Sample> samples;
    std::string status;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_PATH, folder.Path());
        // The focus moves before the name is typed, since leaving the path field derives a name
        // that would otherwise replace "T".
        d.Focus(IDC_NAME);
        d.SetText(IDC_NAME, "T");
        d.Focus(IDC_ORDER);
        d.PressKey(VK_DOWN);
        d.PressKey(VK_DOWN);  // "Date taken"
        WindowProbe probe(d.m_hWnd);
        // The key is posted, not sent, so the callback returns at once and Escape waits in the
        // message queue until the scan lets messages through.
        probe.When(readingDates, [](HWND dialog) {
            ::PostMessageW(::GetDlgItem(dialog, IDC_PROTOCOL), WM_KEYDOWN, VK_ESCAPE, 1);
        });
        // The probe is started before the click because the scan runs inside it, and stopped
        // before its samples are taken.
        probe.Start();
        d.Click(IDOK);
        probe.Stop();
        samples = probe.Samples();
        status = d.Text(IDC_STATUS);
    });

    int counted = 0;
    long long last = 0;
    for (const WindowProbe::Sample& sample : samples) {
        ASSERT_TRUE(sample.answered);
        if (!readingDates(sample)) continue;
        // Guarantees at least one character between lead and ending, so the substr calls below
        // stay in range.
        ASSERT_GT(sample.status.size(), lead.size() + of.size()) << sample.status;
        EXPECT_EQ(sample.status.substr(sample.status.size() - of.size()), of) << sample.status;
        // stoll stops at the first character that is no digit: "Reading dates... 120 of 3000
        // files" gives 120.
        const long long read = std::stoll(sample.status.substr(lead.size()));
        // Equal counts are allowed, as two samples may fall between updates of the status.
        EXPECT_GE(read, last);
        EXPECT_LE(read, kFiles);
        last = read;
        ++counted;
    }
    // Without this the loop would pass even if no sample had matched.
    EXPECT_GT(counted, 0) << "no sample showed the dates being read";
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].text, dialog_texts::kStopQuestion);
    EXPECT_EQ(status, texts::kStatusCanceled);
    // Stopped before its numbering began: no file was renamed.
    EXPECT_TRUE(folder.Exists("img00001.jpg"));
    EXPECT_TRUE(folder.Exists(Format("img%05d.jpg", kFiles)));
}
