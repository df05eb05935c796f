#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "EnvironmentScope.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "Utf16.h"
#include "resource.h"

// A run whose journal cannot be made could not be undone: the dialog asks
// whether to rename without a way back, No the default, and a No renames
// nothing. The journal directory lies under a file, so none can be made.

namespace {

constexpr wchar_t kQuestionEnd[] =
    L"\" konnte nicht angelegt werden.\n\nTrotzdem umbenennen? Dieser Lauf l\u00E4sst sich dann nicht "
    L"r\u00FCckg\u00E4ngig machen.";

void StartScan(DialogHarness& d, const TempFolder& folder) {
    d.SetText(IDC_PATH, folder.Path());
    d.Focus(IDC_NAME);
    d.SetText(IDC_NAME, "T");
    d.Click(IDOK);
}

// The journals' folder lies under a file; the folder to renumber holds a.jpg.
class JournalQuestion : public testing::Test {
protected:
    JournalQuestion() {
        state.AddFile("blocked", "");
        folder.AddFile("a.jpg", "a");
    }

    TempFolder state{"state"};
    EnvironmentScope scope{"LOCALAPPDATA", state.PathOf("blocked")};
    TempFolder folder{"Urlaub"};
};

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The real box: its German text, and Enter, which presses its default
// button, answers No and renames nothing.
TEST_F(JournalQuestion, EnterOnTheRealBoxAnswersNoAndNothingIsRenamed) {
    DialogHarness dialog;
    dialog.realBoxes = true;
    std::wstring text;
    std::string status;
    std::vector<std::string> lines;
    dialog.Run([&](DialogHarness& d) {
        SelectionAnswerer answerer(d.m_hWnd, [&](HWND box) {
            text = SelectionAnswerer::WideMessageText(box);
            ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
        });
        StartScan(d, folder);
        EXPECT_EQ(answerer.Dialogs().size(), 1u);
        status = d.Text(IDC_STATUS);
        lines = d.ProtocolLines();
    });

    const std::wstring start = L"Das Journal \"" + Widen(state.PathOf("blocked")) + L"\\Kadrix\\journal\\";
    EXPECT_EQ(text.rfind(start, 0), 0u) << Narrow(text);
    EXPECT_TRUE(EndsWith(text, kQuestionEnd)) << Narrow(text);
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(status, "SCAN CANCELED!");
    // The question stands in the protocol too.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Widen(lines.back()), text);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(dialog.boxes[0].answer, IDNO);
}

// Yes renames, without a journal: there is nothing to undo afterwards.
TEST_F(JournalQuestion, YesRenamesWithoutAJournal) {
    DialogHarness dialog;
    dialog.answers = {IDYES};
    std::string status;
    dialog.Run([&](DialogHarness& d) {
        StartScan(d, folder);
        status = d.Text(IDC_STATUS);
        d.answers = {IDYES};
        ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, IDM_UNDORUN, 0);
    });

    EXPECT_EQ(status, "SCAN COMPLETED!");
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"T00000.jpg"});
    ASSERT_EQ(dialog.boxes.size(), 2u);
    EXPECT_TRUE(EndsWith(Widen(dialog.boxes[0].text), kQuestionEnd)) << dialog.boxes[0].text;
    EXPECT_EQ(dialog.boxes[1].text, "Es gibt keinen Lauf, der sich rückgängig machen lässt.");
}
