/*
 * Makes handlers throw and checks that the failure ends up in one message box while the dialog
 * stays usable. CFailingDialog tests the dialog layer alone: callbacks throw from its start, its
 * Test button or its data exchange, and a posted script then works the controls.
 * FailingQuestionHarness does the same to the main dialog, by throwing out of a question asked in
 * the middle of a run. In both, the proof of recovery is what still works afterwards:
 * notifications arrive, buttons act, and DoModal returns the result of a normal end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialog.h"
#include "DialogHarness.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "Texts.h"
#include "WinApp.h"
#include "resource.h"

namespace {

constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
// The message that starts the script, posted from OnInitDialog so that it is handled in the modal
// loop.
constexpr UINT kRunScript = WM_APP + 0x4C;

// A dialog of the layer alone, from the main template, whose handlers fail
// on request: at its start, at the Test button, or in its data exchange.
class CFailingDialog : public CDialog {
public:
    struct Box {
        std::string text;
        std::string caption;
        UINT type;
    };

    // Uses the main template for its controls, but none of the main dialog's own handlers.
    CFailingDialog() : CDialog(IDD_MAIN) {}

    std::function<void()> onInit;
    std::function<void()> onTestButton;
    std::function<void(CDataExchange*)> onExchange;
    std::function<void(CFailingDialog&)> script;
    bool realBoxes = false;

    std::vector<Box> boxes;
    int nameChanges = 0;
    bool scriptRan = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::PostMessageA(m_hWnd, kRunScript, 0, 0);
        // The script message is already posted, so the script still gets its turn when this
        // throws.
        if (onInit) onInit();
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override {
        if (onExchange) onExchange(pDX);
    }

    int ShowMessageBox(const char* text, const char* caption, UINT type) override {
        // Recorded before a real box opens, so the entry exists while that box is still on the
        // screen.
        boxes.push_back({text, caption != nullptr ? caption : "", type});
        return realBoxes ? CDialog::ShowMessageBox(text, caption, type) : IDOK;
    }

    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        result = 0;
        if (message == kRunScript) {
            // Stays false if the dialog is not visible by now, so it also shows that a failed
            // start did not keep the window hidden.
            scriptRan = ::IsWindowVisible(m_hWnd) != 0;
            if (script) script(*this);
            return true;
        }
        // wParam holds the control's id in its low word and the notification code in its high
        // word. What onTestButton throws is not caught here but passes out to the layer that
        // called OnWndMsg.
        if (message == WM_COMMAND && wParam == MAKEWPARAM(IDC_TEST, BN_CLICKED)) {
            if (onTestButton) onTestButton();
            return true;
        }
        if (message == WM_COMMAND && wParam == MAKEWPARAM(IDC_NAME, EN_CHANGE)) {
            // Counts the edit's change notifications; a layer that still held them back would
            // leave this at 0.
            ++nameChanges;
            return true;
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
};

void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// DoModal's result when the OK button did not end the dialog.
constexpr INT_PTR kLeftOpen = 0x4B4F;

// After a failure the dialog still takes notifications and ends by its own
// OK button.
void GoOnAndEnd(CFailingDialog& d) {
    ::SendMessageA(::GetDlgItem(d.m_hWnd, IDC_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Weiter"));
    // Goes through the layer's own handling of OK, since OnWndMsg above passes this command on.
    Click(d.m_hWnd, IDOK);
    // Ends a dialog whose OK button had no effect, so the test fails on the result instead of
    // hanging.
    if (::IsWindowVisible(d.m_hWnd)) d.EndDialog(static_cast<int>(kLeftOpen));
}

}  // namespace

// Each case fails in one place, once. The script then checks that the box has already come,
// changes the name and clicks OK. One box, one name change and the result IDOK together show that
// the failure had no lasting effect.
TEST(HandlerFailure, AnExceptionFromAHandlerIsShownInABoxAndTheDialogGoesOnToItsNormalEnd) {
    enum class Where { Start, Button, Exchange };
    struct Case {
        const char* what;
        Where where;
        std::function<void()> fail;
        const char* text;
    };
    // The expected text ends with a colon and the exception's what() if there is one, and with a
    // full stop otherwise. The wording for bad_alloc comes from the standard library in use.
    const Case cases[] = {
        {"OnInitDialog, a std::exception", Where::Start, [] { throw std::runtime_error("Vorlage kaputt"); },
         "Ein unerwarteter Fehler ist aufgetreten: Vorlage kaputt"},
        {"a button, no std::exception", Where::Button, [] { throw 42; },
         "Ein unerwarteter Fehler ist aufgetreten."},
        {"a button, a std::exception without a text", Where::Button, [] { throw std::runtime_error(""); },
         "Ein unerwarteter Fehler ist aufgetreten."},
        // Notifications are held back during an exchange; one that failed
        // must not hold them back for good.
        {"the data exchange", Where::Exchange, [] { throw std::bad_alloc(); },
         "Ein unerwarteter Fehler ist aufgetreten: std::bad_alloc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFailingDialog dialog;
        bool failed = false;
        // Throws on the first call and lets later ones pass, so that the rest of the dialog's life
        // tests recovery and not a second failure.
        const auto failOnce = [&] {
            if (failed) return;
            failed = true;
            c.fail();
        };
        switch (c.where) {
            case Where::Start:
                dialog.onInit = failOnce;
                break;
            case Where::Button:
                dialog.onTestButton = failOnce;
                break;
            case Where::Exchange:
                dialog.onExchange = [&](CDataExchange* pDX) {
                    // Fails only when values are read from the controls; an exchange in the other
                    // direction passes.
                    if (pDX->m_bSaveAndValidate) failOnce();
                };
                // The exchange is started from the button, so the exception passes through
                // UpdateData before it leaves the handler.
                dialog.onTestButton = [&dialog] { dialog.UpdateData(TRUE); };
                break;
        }
        std::size_t boxesBeforeGoingOn = 0;
        dialog.script = [&](CFailingDialog& d) {
            // A failure at the start has already happened when the script runs; the other two need
            // the click.
            if (c.where != Where::Start) Click(d.m_hWnd, IDC_TEST);
            // Taken before GoOnAndEnd, so a box that came up only while the dialog was closing
            // would be noticed.
            boxesBeforeGoingOn = d.boxes.size();
            GoOnAndEnd(d);
        };
        const INT_PTR result = dialog.DoModal();

        EXPECT_TRUE(failed);
        EXPECT_TRUE(dialog.scriptRan);
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(boxesBeforeGoingOn, 1u);
        EXPECT_EQ(dialog.boxes[0].text, c.text);
        EXPECT_EQ(dialog.boxes[0].caption, ProgramTitle()) << "the layer's boxes name the program";
        EXPECT_EQ(dialog.boxes[0].type, kWarning);
        // Exactly the one text GoOnAndEnd sets.
        EXPECT_EQ(dialog.nameChanges, 1);
        EXPECT_EQ(result, IDOK);
    }
}

// Here the box is really shown. The answerer reads its text, caption and owner while it is open
// and then confirms it, which lets the blocked click return.
TEST(HandlerFailure, TheFailureBoxIsARealBoxOwnedByTheDialogAndItsOkLetsTheDialogGoOn) {
    CFailingDialog dialog;
    dialog.realBoxes = true;
    dialog.onTestButton = [] { throw std::logic_error("Testfehler"); };
    std::string text, caption;
    HWND owner = nullptr, window = nullptr;
    // Starts as true, so the check at the end also fails if the callback is not called.
    bool ownerEnabled = true;
    dialog.script = [&](CFailingDialog& d) {
        window = d.m_hWnd;
        // Has to exist before the click, because the click does not return until the box is
        // closed.
        SelectionAnswerer answerer(d.m_hWnd, [&](HWND box) {
            text = SelectionAnswerer::MessageText(box);
            caption = GetWindowTextString(box);
            owner = ::GetWindow(box, GW_OWNER);
            ownerEnabled = ::IsWindowEnabled(owner) != 0;
            SelectionAnswerer::Confirm(box);
        });
        Click(d.m_hWnd, IDC_TEST);
        EXPECT_EQ(answerer.Dialogs().size(), 1u);
        // The box had disabled its owner; closing it must have enabled the dialog again.
        EXPECT_TRUE(::IsWindowEnabled(d.m_hWnd));
        GoOnAndEnd(d);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, "Ein unerwarteter Fehler ist aufgetreten: Testfehler");
    EXPECT_EQ(caption, ProgramTitle());
    EXPECT_EQ(owner, window);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(dialog.nameChanges, 1);
}

namespace {

// The main dialog whose box for a run's question fails once, as a host call
// of the engine that throws.
class FailingQuestionHarness : public DialogHarness {
public:
    // With 0 no question fails, since the count is already 1 when the first one is compared.
    int failingQuestion = 0;  // counted from 1
    bool busyWhenFailing = false;

protected:
    int ShowMessageBox(const char* text, const char* caption, UINT type) override {
        // The base class records the box and takes an answer first, so the failed question still
        // appears in boxes.
        const int answer = DialogHarness::ShowMessageBox(text, caption, type);
        // Only Yes/No boxes are counted. The count keeps rising, so one question fails and later
        // runs go through.
        if ((type & MB_TYPEMASK) == MB_YESNO && ++m_nQuestions == failingQuestion) {
            // Read before the throw, while the run still has its controls disabled.
            busyWhenFailing = !::IsWindowEnabled(Item(IDOK));
            throw std::runtime_error("Frage gescheitert");
        }
        return answer;
    }

private:
    int m_nQuestions = 0;
};

}  // namespace

// Starts a run over two directories whose second question throws. The script notes what that run
// left behind and then starts another run in the same dialog, which has to complete.
TEST(HandlerFailure, ARunWhoseHostCallThrowsLeavesTheWindowIdleWithItsControlsBackAndRunsAgain) {
    // The controls a run disables. The script collects the enabled ones in this same order, so the
    // two lists can be compared directly.
    const std::vector<int> busyControls = {
        IDOK, IDC_TEST, IDC_PATH, IDC_BROWSE_FOLDER, IDC_BROWSE_PATH, IDC_START, IDC_INIT_EACH_DIRECTORY,
        IDC_NAME, IDC_LOGGING, IDC_LOGFILE, IDC_BROWSE_LOGFILE, IDC_FILTER, IDC_RENAME_FOR_SURE, IDC_NO_ASK,
        IDC_CLOSE_AFTER_SCAN, IDC_SIMULATE, IDC_RECURSE, IDC_LIKE_DIRECTORY, IDC_ORDER,
    };
    TempFolder folder("Oben");
    folder.AddFile("a.jpg");
    folder.AddFile("b.jpg");
    folder.AddDirectory("Unten");
    folder.AddFile("Unten\\c.jpg");
    FailingQuestionHarness dialog;
    // The top directory's question is answered Yes; the subdirectory's fails.
    dialog.failingQuestion = 2;
    // One answer, for the first question. The second gets the default IDNO, but the exception
    // replaces it before the run sees it.
    dialog.answers = {IDYES};
    std::vector<int> enabledAfter;
    int focusAfter = 0;
    std::vector<std::string> linesAfter;
    bool topRenamed = false, subdirectoryUntouched = false;
    std::string statusOfSecondRun;
    const INT_PTR result = dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_PATH, folder.Path());
        d.Focus(IDC_NAME);
        // Set after the focus has moved to the name field, so that a name derived on leaving the
        // path field cannot overwrite it.
        d.SetText(IDC_NAME, "T");
        d.Click(IDC_NO_ASK);
        d.Click(IDC_RECURSE);
        // The run starts with the focus here, which is where it has to be again after the failure.
        d.Focus(IDC_PATH);
        // The whole failed run, its error box included, takes place within this call, so the lines
        // below see the state it left.
        d.PressKey(VK_RETURN);
        for (const int id : busyControls) {
            if (::IsWindowEnabled(d.Item(id))) enabledAfter.push_back(id);
        }
        focusAfter = d.FocusId();
        linesAfter = d.ProtocolLines();
        topRenamed = folder.Exists("T00000.jpg") && folder.Exists("T00001.jpg");
        subdirectoryUntouched = folder.Exists("Unten\\c.jpg");

        // Idle again: Enter starts a run, and "&Close" closes at once.
        d.answers = {IDYES, IDYES};
        // Questions are counted on from 2, so none in this run matches failingQuestion.
        d.PressKey(VK_RETURN);
        statusOfSecondRun = d.Text(IDC_STATUS);
        d.Click(IDC_CLOSE);
    });

    EXPECT_TRUE(dialog.busyWhenFailing) << "the run had disabled its controls";
    EXPECT_EQ(enabledAfter, busyControls);
    EXPECT_EQ(focusAfter, IDC_PATH) << "back where it was";
    // The two questions are boxes 0 and 1 and the failure is box 2; the second run may add more.
    ASSERT_GE(dialog.boxes.size(), 3u);
    const DialogHarness::Box& failure = dialog.boxes[2];
    EXPECT_EQ(failure.text, "Ein unerwarteter Fehler ist aufgetreten: Frage gescheitert");
    EXPECT_EQ(failure.caption, texts::kBoxTitle);
    EXPECT_EQ(failure.type, kWarning);
    // The protocol as far as the run got: the top directory's two renames.
    int done = 0;
    // Each comparison adds 1 for a line that reports a rename, and 0 for any other.
    for (const std::string& line : linesAfter) done += line.find(" - DONE:  ") != std::string::npos;
    EXPECT_EQ(done, 2);
    // The list had its final length when the failure box came up, so nothing was added to it
    // afterwards.
    EXPECT_EQ(failure.protocolLines, static_cast<int>(linesAfter.size()));
    EXPECT_TRUE(topRenamed);
    EXPECT_TRUE(subdirectoryUntouched);

    EXPECT_EQ(statusOfSecondRun, texts::kStatusCompleted);
    // The file the first run did not reach was renamed by the second.
    EXPECT_FALSE(folder.Exists("Unten\\c.jpg"));
    // The result of the Close button; kLeftOpen would mean that the click had not ended the
    // dialog.
    EXPECT_EQ(result, IDCANCEL);
}
