/*
 * Drives the dialog through real runs in temporary folders and then undoes them, by the system
 * menu command and by Ctrl+Z. A test points LOCALAPPDATA at a folder of its own before the run, so
 * that the undo finds the journal of that run. Inside Run the callback works the dialog and copies
 * out what it showed; the recorded boxes are compared after Run returns. WindowProbe watches from
 * a second thread where the state during a run or an undo matters.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "EnvironmentScope.h"
#include "Format.h"
#include "TempFolder.h"
#include "WindowProbe.h"
#include "resource.h"

namespace {

constexpr wchar_t kUndoEntry[] = L"&Letzten Lauf r\u00FCckg\u00E4ngig machen...";
constexpr char kBoxTitle[] = "Kadro für Windows";
// Expected both as the text of the box and as the only line of the protocol.
constexpr char kNothingToUndo[] = "Es gibt keinen Lauf, der sich rückgängig machen lässt.";

// Sent, not posted: the call returns after the command has been handled, its question included, so
// the answer must be set before and the result can be checked right after.
void ChooseUndo(DialogHarness& d) { ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, IDM_UNDORUN, 0); }

}  // namespace

TEST(UndoMenu, TheEntryAboveTheAboutSeparatorUndoesTheLastScanAfterAskingAndOnlyOnce) {
    TempFolder state("state");
    // The journals go to a folder of the test's own for as long as it runs.
    EnvironmentScope scope("LOCALAPPDATA", state.Path());
    TempFolder folder("Urlaub");
    folder.AddFile("a.jpg", "a");
    folder.AddFile("b.jpg", "b");
    folder.AddFile("notes.txt", "n");
    // Taken before the run, since the numbers follow this order and the undo must restore exactly
    // these names.
    const std::vector<std::string> original = folder.Listing();
    // The undo's lines, last rename first, for the order the file system lists.
    std::vector<std::string> undone;
    int n = 1;
    for (const std::string& name : original) {
        if (name == "notes.txt") continue;
        // Inserting at the front reverses the order. With a.jpg listed before b.jpg, undone[0] is
        // number 0002, Urlaub00002.jpg -> b.jpg, and undone[1] is number 0001.
        undone.insert(undone.begin(), Format("\t%04d - UNDONE:  Urlaub%05d.jpg -> %s", n, n, name.c_str()));
        ++n;
    }

    std::vector<std::string> runLines;
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        // FALSE gives the window's own system menu; TRUE would reset it to the standard one and
        // lose the added entries.
        HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 4);
        // Positions are counted from the end, as the number of standard entries before them does
        // not matter: of 10 entries, 7 is the undo, 8 the separator and 9 the About entry.
        EXPECT_EQ(::GetMenuItemID(menu, count - 3), static_cast<UINT>(IDM_UNDORUN));
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, count - 3, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, kUndoEntry);
        EXPECT_NE(::GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));

        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        // No name is entered; the expected Urlaub00001.jpg takes it from the folder's own name.
        d.SetText(IDC_PATH, folder.Path());
        d.Click(IDOK);
        // A failed ASSERT leaves only this callback; the checks after Run still follow.
        ASSERT_TRUE(folder.Exists("Urlaub00001.jpg") && folder.Exists("Urlaub00002.jpg"));
        runLines = d.ProtocolLines();

        // No leaves everything as it is, the run's protocol too; Yes undoes.
        d.answers = {IDNO};
        ChooseUndo(d);
        EXPECT_TRUE(folder.Exists("Urlaub00001.jpg"));
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN CANCELED!");
        EXPECT_EQ(d.ProtocolLines(), runLines);

        d.answers = {IDYES};
        ChooseUndo(d);
        EXPECT_EQ(folder.Listing(), original);
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN COMPLETED!");
        const std::vector<std::string> lines = d.ProtocolLines();
        ASSERT_EQ(lines.size(), 9u);
        // Only the beginning is compared, because the journal's file name differs from run to run.
        EXPECT_EQ(lines[0].rfind("JOURNAL: " + state.Path() + "\\Kadrix\\journal\\", 0), 0u) << lines[0];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                  (std::vector<std::string>{"", "PATH: " + folder.Path(), "", undone[0], undone[1], "",
                                            "UNDONE FILES: 2", "LEFT FILES: 0"}));
        // Index 8 is the last of the nine lines, so the end of the protocol is selected.
        EXPECT_EQ(d.m_listProtocol.GetCurSel(), 8);

        // Undone once, there is nothing left.
        ChooseUndo(d);
        EXPECT_EQ(folder.Listing(), original);
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN CANCELED!");
        EXPECT_EQ(d.ProtocolLines(), std::vector<std::string>{kNothingToUndo});
    });

    // One box for each command, in order: the question answered No, the question answered Yes, and
    // the notice that nothing is left.
    ASSERT_EQ(dialog.boxes.size(), 3u);
    for (int i : {0, 1}) {
        const std::string& question = dialog.boxes[i].text;
        // The time between start and end is not known here, so both ends and the total length are
        // checked: 10 characters of date, 2 for the comma and space, 8 of time.
        const std::string start = "Den Lauf vom ";
        const std::string end = " rückgängig machen?\n\nPfad: " + folder.Path() + "\nUmbenennungen: 2";
        EXPECT_EQ(question.rfind(start, 0), 0u) << question;
        // Guards the subtraction below, which would wrap around for a shorter text and make substr
        // throw.
        ASSERT_GT(question.size(), end.size());
        EXPECT_EQ(question.substr(question.size() - end.size()), end);
        // The run's time: "dd.mm.yyyy, hh:mm:ss".
        EXPECT_EQ(question.size(), start.size() + 20 + end.size());
        EXPECT_EQ(dialog.boxes[i].caption, kBoxTitle);
        // Asked with the run's protocol still shown.
        EXPECT_EQ(dialog.boxes[i].protocolLines, static_cast<int>(runLines.size()));
        EXPECT_EQ(dialog.boxes[i].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(dialog.boxes[2].text, kNothingToUndo);
    EXPECT_EQ(dialog.boxes[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// While the undo goes, the status line counts its records: "Undoing... N of M".
TEST(UndoMenu, TheStatusLineCountsTheRecordsWhileTheUndoGoes) {
    // The probe looks about every 10 milliseconds, so the undo needs enough records to last over
    // several looks.
    constexpr int kFiles = 2000;
    TempFolder state("state");
    EnvironmentScope scope("LOCALAPPDATA", state.Path());
    TempFolder folder("Urlaub");
    for (int i = 0; i < kFiles; ++i) folder.AddFile(Format("img%05d.jpg", i), "x");

    std::vector<WindowProbe::Sample> samples;
    std::string status;
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        d.SetText(IDC_PATH, folder.Path());
        d.Click(IDOK);
        ASSERT_TRUE(folder.Exists(Format("Urlaub%05d.jpg", kFiles)));
        d.answers = {IDYES};
        // Started after the run, so that the samples cover the undo alone. Stop must come before
        // Samples, because the thread fills that vector without a lock.
        WindowProbe probe(d.m_hWnd);
        probe.Start();
        ChooseUndo(d);
        probe.Stop();
        samples = probe.Samples();
        status = d.Text(IDC_STATUS);
    });

    const std::string lead = "Undoing... ";
    const std::string of = Format(" of %d", kFiles);
    long last = 0;
    int counted = 0;
    for (const WindowProbe::Sample& sample : samples) {
        if (sample.status.rfind(lead, 0) != 0 || sample.status == "Undoing...") continue;
        // The lead has 11 characters and the end 8, so a longer text has something between them
        // for stol to read.
        ASSERT_GT(sample.status.size(), lead.size() + of.size()) << sample.status;
        EXPECT_EQ(sample.status.substr(sample.status.size() - of.size()), of) << sample.status;
        // stol stops at the first character that is no digit: "1200 of 2000" gives 1200.
        const long handled = std::stol(sample.status.substr(lead.size()));
        // Equal counts are allowed, as two looks may fall on the same record; only going back is
        // wrong.
        EXPECT_GE(handled, last) << sample.status;
        EXPECT_LE(handled, kFiles) << sample.status;
        last = handled;
        ++counted;
    }
    // Without this the loop would also pass when it had skipped all the samples.
    EXPECT_GT(counted, 0) << "no sample showed the count";
    EXPECT_EQ(status, "SCAN COMPLETED!");
    EXPECT_TRUE(folder.Exists("img00000.jpg"));
}

namespace {

// Ctrl+Z as the keyboard gives it, to the dialog made the foreground window.
void PressCtrlZ(HWND dialog) {
    ::SetForegroundWindow(dialog);
    INPUT keys[4] = {};
    for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
    // The order is Ctrl down, Z down, Z up, Ctrl up, so that Z arrives while Ctrl is held and no
    // key stays pressed.
    keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = keys[2].ki.wVk = 'Z';
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput only queues the keys; they take effect when the dialog's thread next handles its
    // messages.
    EXPECT_EQ(::SendInput(4, keys, sizeof keys[0]), 4u);
}

// For an entry that does not exist GetMenuState returns all bits set, which reads as greyed here;
// the checks for an enabled entry therefore also show that it is there.
bool UndoEntryGreyed(HWND dialog) {
    return (::GetMenuState(::GetSystemMenu(dialog, FALSE), IDM_UNDORUN, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

}  // namespace

// Ctrl+Z goes through the dialog's own modal loop, from an edit field too,
// whose own undo of typing stays on its context menu and Alt+Backspace.
TEST(UndoMenu, CtrlZAsksToUndoTheLastRunAsTheMenuEntryDoes) {
    TempFolder state("state");
    EnvironmentScope scope("LOCALAPPDATA", state.Path());
    TempFolder folder("Urlaub");
    folder.AddFile("a.jpg", "a");
    folder.AddFile("b.jpg", "b");
    const std::vector<std::string> original = folder.Listing();

    std::vector<std::string> runLines, afterNo, afterYes;
    std::string nameTyped, nameAfter;
    DialogHarness dialog;
    // Both answers are set in advance, because the questions come up while the dialog's own loop
    // runs.
    dialog.answers = {IDNO, IDYES};
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        d.SetText(IDC_PATH, folder.Path());
        // Typed into the name, which could undo that typing, and scanned
        // with Enter there, where the focus comes back after the run.
        d.Focus(IDC_NAME);
        d.Type("x");
        // Read back and not assumed, since the field may have held a name before the x was typed.
        nameTyped = d.Text(IDC_NAME);
        d.PressKey(VK_RETURN);
        ASSERT_EQ(folder.Listing().size(), 2u);
        ASSERT_TRUE(folder.Exists(nameTyped + "00001.jpg"));
        runLines = d.ProtocolLines();
        ASSERT_EQ(d.FocusId(), IDC_NAME);
        // The field must have typing it could undo, or the unchanged name at the end would prove
        // nothing.
        EXPECT_NE(::SendMessageW(d.Item(IDC_NAME), EM_CANUNDO, 0, 0), 0);
        PressCtrlZ(d.m_hWnd);
        d.LeaveToModalLoop([&] {
            // True once, after the No: one box has been recorded, one answer is left and no lines
            // are kept yet. Filling afterNo keeps a later call from pressing the keys again.
            if (d.boxes.size() == 1 && afterNo.empty() && d.answers.size() == 1) {
                afterNo = d.ProtocolLines();
                PressCtrlZ(d.m_hWnd);
            }
            // The status alone is not enough, because the first run ended with the same text. The
            // No sets it to canceled, so with two boxes it means that the undo is complete.
            if (d.boxes.size() == 2 && d.Text(IDC_STATUS) == "SCAN COMPLETED!") {
                afterYes = d.ProtocolLines();
                nameAfter = d.Text(IDC_NAME);
                return true;
            }
            return false;
        });
    });

    ASSERT_EQ(dialog.boxes.size(), 2u);
    for (const DialogHarness::Box& box : dialog.boxes) {
        EXPECT_EQ(box.text.rfind("Den Lauf vom ", 0), 0u) << box.text;
        EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(box.protocolLines, static_cast<int>(runLines.size()));
    }
    EXPECT_EQ(afterNo, runLines);
    EXPECT_EQ(folder.Listing(), original);
    ASSERT_FALSE(afterYes.empty());
    EXPECT_EQ(afterYes.back(), "LEFT FILES: 0");
    EXPECT_EQ(nameAfter, nameTyped) << "the key went to the run's undo, not to the field's";
}

// The undo entry is greyed from the run's start to its end, so that Ctrl+Z
// does nothing meanwhile either, and enabled again after.
TEST(UndoMenu, TheEntryIsGreyedDuringARunAndItsKeyDoesNothingThen) {
    TempFolder state("state");
    EnvironmentScope scope("LOCALAPPDATA", state.Path());
    TempFolder folder("Urlaub");
    for (int i = 0; i < 800; ++i) folder.AddFile(Format("img%05d.jpg", i), "x");

    std::vector<bool> greyedDuring;
    // They start with the value that fails, so a callback that ends early cannot pass the checks
    // below.
    bool greyedBefore = true, greyedAfter = true;
    std::string status;
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        d.SetText(IDC_PATH, folder.Path());
        greyedBefore = UndoEntryGreyed(d.m_hWnd);
        WindowProbe probe(d.m_hWnd);
        // The action runs on the probe's thread while Click below is still busy with the run, so
        // the keys arrive in the middle of it.
        probe.When([](const WindowProbe::Sample& s) { return s.lines > 100; },
                   [&](HWND window) {
                       greyedDuring.push_back(UndoEntryGreyed(window));
                       PressCtrlZ(window);
                   });
        probe.When([](const WindowProbe::Sample& s) { return s.lines > 400; },
                   [&](HWND window) { greyedDuring.push_back(UndoEntryGreyed(window)); });
        probe.Start();
        d.Click(IDOK);
        probe.Stop();
        status = d.Text(IDC_STATUS);
        greyedAfter = UndoEntryGreyed(d.m_hWnd);
    });
    EXPECT_FALSE(greyedBefore);
    // Two entries show that both actions ran, at more than 100 and at more than 400 lines, and
    // found the entry greyed.
    EXPECT_EQ(greyedDuring, (std::vector<bool>{true, true}));
    EXPECT_FALSE(greyedAfter);
    EXPECT_EQ(status, "SCAN COMPLETED!");
    // The message is built only when the check fails, and then there is a first box to show.
    EXPECT_TRUE(dialog.boxes.empty()) << dialog.boxes[0].text;
    EXPECT_TRUE(folder.Exists("Urlaub00800.jpg")) << "renamed, and not undone";
}
