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
constexpr char kNothingToUndo[] = "Es gibt keinen Lauf, der sich rückgängig machen lässt.";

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
    const std::vector<std::string> original = folder.Listing();
    // The undo's lines, last rename first, for the order the file system lists.
    std::vector<std::string> undone;
    int n = 1;
    for (const std::string& name : original) {
        if (name == "notes.txt") continue;
        undone.insert(undone.begin(), Format("\t%04d - UNDONE:  Urlaub%05d.jpg -> %s", n, n, name.c_str()));
        ++n;
    }

    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 4);
        EXPECT_EQ(::GetMenuItemID(menu, count - 3), static_cast<UINT>(IDM_UNDORUN));
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, count - 3, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, kUndoEntry);
        EXPECT_NE(::GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));

        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        d.SetText(IDC_PATH, folder.Path());
        d.Click(IDOK);
        ASSERT_TRUE(folder.Exists("Urlaub00001.jpg") && folder.Exists("Urlaub00002.jpg"));

        // No leaves everything as it is; Yes undoes.
        d.answers = {IDNO};
        ChooseUndo(d);
        EXPECT_TRUE(folder.Exists("Urlaub00001.jpg"));
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN CANCELED!");

        d.answers = {IDYES};
        ChooseUndo(d);
        EXPECT_EQ(folder.Listing(), original);
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN COMPLETED!");
        const std::vector<std::string> lines = d.ProtocolLines();
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0].rfind("JOURNAL: " + state.Path() + "\\Kadrix\\journal\\", 0), 0u) << lines[0];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                  (std::vector<std::string>{"", "PATH: " + folder.Path(), "", undone[0], undone[1], "",
                                            "UNDONE FILES: 2", "LEFT FILES: 0"}));
        EXPECT_EQ(d.m_listProtocol.GetCurSel(), 8);

        // Undone once, there is nothing left.
        ChooseUndo(d);
        EXPECT_EQ(folder.Listing(), original);
        EXPECT_EQ(d.Text(IDC_STATUS), "SCAN CANCELED!");
        EXPECT_EQ(d.ProtocolLines(), std::vector<std::string>{kNothingToUndo});
    });

    ASSERT_EQ(dialog.boxes.size(), 3u);
    for (int i : {0, 1}) {
        const std::string& question = dialog.boxes[i].text;
        const std::string start = "Den Lauf vom ";
        const std::string end = " rückgängig machen?\n\nPfad: " + folder.Path() + "\nUmbenennungen: 2";
        EXPECT_EQ(question.rfind(start, 0), 0u) << question;
        ASSERT_GT(question.size(), end.size());
        EXPECT_EQ(question.substr(question.size() - end.size()), end);
        // The run's time: "dd.mm.yyyy, hh:mm:ss".
        EXPECT_EQ(question.size(), start.size() + 20 + end.size());
        EXPECT_EQ(dialog.boxes[i].caption, kBoxTitle);
        EXPECT_EQ(dialog.boxes[i].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(dialog.boxes[2].text, kNothingToUndo);
    EXPECT_EQ(dialog.boxes[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// While the undo goes, the status line counts its records: "Undoing... N of M".
TEST(UndoMenu, TheStatusLineCountsTheRecordsWhileTheUndoGoes) {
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
        ASSERT_GT(sample.status.size(), lead.size() + of.size()) << sample.status;
        EXPECT_EQ(sample.status.substr(sample.status.size() - of.size()), of) << sample.status;
        const long handled = std::stol(sample.status.substr(lead.size()));
        EXPECT_GE(handled, last) << sample.status;
        EXPECT_LE(handled, kFiles) << sample.status;
        last = handled;
        ++counted;
    }
    EXPECT_GT(counted, 0) << "no sample showed the count";
    EXPECT_EQ(status, "SCAN COMPLETED!");
    EXPECT_TRUE(folder.Exists("img00000.jpg"));
}
