/*
 * Posts WM_DROPFILES messages to the main dialog, as a drop from Explorer would, and checks what
 * becomes of the path, log file, name and protocol. PostDrop only queues the message, so a test
 * has to pump messages before it reads the fields. Values are copied out inside the script, while
 * the controls exist, and compared after the dialog has ended. The tests cover accepted and
 * refused drops, a run on a dropped folder, and a drop while a run is going on.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "DialogTexts.h"
#include "Format.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Utf16.h"
#include "WindowProbe.h"
#include "resource.h"

namespace {

// What Explorer hands over on a drop: a DROPFILES block in global memory,
// its paths in UTF-16 one after the other and an empty one at the end,
// posted to the window, which owns it from then on.
void PostDrop(HWND window, const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) list += Widen(path) + L'\0';
    list += L'\0';
    // list.size() counts the embedded terminators: two paths of 3 units give 4 + 4 + 1 = 9 units,
    // or 18 bytes behind the header.
    const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    // A failed assertion leaves just this function; the calling script goes on.
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The offset of the list from the start of the block. It has to agree with the copy to drop +
    // 1 below.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {20, 20};
    // Marks the paths as UTF-16; otherwise they would be read as ANSI text.
    drop->fWide = TRUE;
    std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ASSERT_TRUE(::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0));
}

}  // namespace

// Each case gets a fresh dialog, preset with a folder that does not exist, so that values left
// alone can be told from values the drop has set.
TEST(Drop, AFolderOrFilesOfOneFolderPresetPathAndLogFileAsTheCommandLineDoes) {
    TempFolder folder("My Photos");
    folder.AddFile("a.jpg");
    folder.AddFile("b.jpg");
    folder.AddDirectory("Sub");
    const std::string sub = folder.PathOf("Sub");
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::string path;  // empty: refused
        const char* name;  // derived once the path field is left
    };
    // In these cases a file stands for its folder, even when the file is gone, and a folder stands
    // for itself. a.jpg and Sub lead to two different folders, so that drop is refused.
    const Case cases[] = {
        {"the folder", {folder.Path()}, folder.Path(), "My Photos"},
        {"a file", {folder.PathOf("a.jpg")}, folder.Path(), "My Photos"},
        {"two files", {folder.PathOf("a.jpg"), folder.PathOf("b.jpg")}, folder.Path(), "My Photos"},
        {"a file no longer there", {folder.PathOf("gone.jpg")}, folder.Path(), "My Photos"},
        {"a subfolder", {sub}, sub, "Sub"},
        {"a file and a folder beside it", {folder.PathOf("a.jpg"), sub}, "", "Alt"},
        {"two folders", {sub, folder.Path()}, "", "Alt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogHarness dialog;
        std::string path, logFile, nameBefore, name;
        std::vector<std::string> protocol;
        int focus = 0;
        bool acceptsFiles = false;
        dialog.RunWithPath("C:\\kadrix-missing\\Alt", [&](DialogHarness& d) {
            acceptsFiles = (::GetWindowLongW(d.m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
            d.Click(IDOK);  // a run that leaves a protocol: the path is not found
            // Drops what the run reported, so that any box found later comes from the drop.
            d.boxes.clear();
            // The focus starts outside the path field, so finding it there later shows that the
            // drop moved it.
            d.Focus(IDC_NAME);
            PostDrop(d.m_hWnd, c.items);
            d.PumpWaitingMessages();
            path = d.Text(IDC_PATH);
            logFile = d.Text(IDC_LOGFILE);
            protocol = d.ProtocolLines();
            focus = d.FocusId();
            nameBefore = d.Text(IDC_NAME);
            // Moves the focus off the path field, which derives the name after an accepted drop.
            // After a refused one the name stays "Alt".
            d.Focus(IDC_START);
            name = d.Text(IDC_NAME);
        });
        EXPECT_TRUE(acceptsFiles);
        EXPECT_EQ(nameBefore, "Alt") << "the name waits until the path field is left";
        EXPECT_EQ(name, c.name);
        if (c.path.empty()) {
            EXPECT_EQ(path, "C:\\kadrix-missing\\Alt");
            EXPECT_EQ(logFile, "C:\\kadrix-missing\\Alt\\_rename.log");
            EXPECT_FALSE(protocol.empty()) << "the protocol stays";
            // Has to hold before boxes[0] is read.
            ASSERT_EQ(dialog.boxes.size(), 1u);
            EXPECT_EQ(dialog.boxes[0].text, dialog_texts::kDropOneFolder);
            EXPECT_EQ(dialog.boxes[0].caption, texts::kBoxTitle);
            EXPECT_EQ(dialog.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        } else {
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(logFile, c.path + "\\_rename.log");
            EXPECT_TRUE(protocol.empty()) << "a setting changed";
            EXPECT_EQ(focus, IDC_PATH);
            EXPECT_TRUE(dialog.boxes.empty());
        }
    }
}

TEST(Drop, ADroppedFolderIsScannedByTheNextRun) {
    TempFolder folder("Urlaub 2026");
    folder.AddFile("a.jpg");
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        PostDrop(d.m_hWnd, {folder.Path()});
        d.PumpWaitingMessages();
        // WM_SETTEXT does not move the focus, so the path field is left only by the click that
        // follows.
        d.SetText(IDC_START, "1");
        d.Click(IDC_LOGGING);  // leaves the path field: the name is derived
        d.Click(IDOK);
    });
    EXPECT_TRUE(dialog.boxes.empty());
    // The name "Urlaub 2026" followed by the start number 1 in five digits.
    EXPECT_TRUE(folder.Exists("Urlaub 202600001.jpg"));
    EXPECT_TRUE(folder.Exists("_rename.log"));
}

// During a run the path field is disabled, and so is the drop.
TEST(Drop, ADropDuringARunChangesNothing) {
    TempFolder folder("Urlaub");
    // Enough files for the run to be still going when the probe sees more than 100 lines.
    for (int i = 0; i < 800; ++i) folder.AddFile(Format("img%05d.jpg", i));
    TempFolder other("Anders");
    std::string path, logFile;
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_PATH, folder.Path());
        d.SetText(IDC_LOGFILE, folder.PathOf("mine.log"));
        // Leaving the path field derives the name "Urlaub", which the last check relies on.
        d.Focus(IDC_START);
        WindowProbe probe(d.m_hWnd);
        probe.When([](const WindowProbe::Sample& s) { return s.lines > 100; },
                   [&](HWND window) { PostDrop(window, {other.Path()}); });
        probe.Start();
        d.Click(IDOK);
        probe.Stop();
        // Handles a drop that is still queued, so that a late change would show in the values read
        // next.
        d.PumpWaitingMessages();
        path = d.Text(IDC_PATH);
        logFile = d.Text(IDC_LOGFILE);
    });
    EXPECT_EQ(path, folder.Path());
    EXPECT_EQ(logFile, folder.PathOf("mine.log"));
    EXPECT_TRUE(dialog.boxes.empty());
    // Numbering starts at 0, so the last of 800 files gets 799.
    EXPECT_TRUE(folder.Exists("Urlaub00799.jpg")) << "every file renamed";
}
