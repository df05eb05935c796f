#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "Format.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Utf16.h"
#include "WinApp.h"
#include "resource.h"

namespace {

constexpr char kCloseQuestion[] = "Close application?";
constexpr char kCloseTitle[] = "Kadro for Windows";
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;

int Height(const RECT& rect) { return rect.bottom - rect.top; }

// The outer height of the dialog as its template gives it, 341 dialog units
// of client area.
int TemplateWindowHeight(HWND dialog) {
    RECT rect = {0, 0, 463, 341};
    ::MapDialogRect(dialog, &rect);
    ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(dialog, GWL_EXSTYLE)));
    return Height(rect);
}

// A Scan with an empty path leaves one line in the protocol.
void FillProtocol(DialogHarness& d) {
    d.SetText(IDC_PATH, "");
    d.Click(IDOK);
}

// The focus leaves the path field: the settings are read.
void LeavePathField(DialogHarness& d, int nextId = IDC_NAME) {
    d.Focus(IDC_PATH);
    d.Focus(nextId);
}

}  // namespace

TEST(MainDialog, OpensCollapsedWithTheFocusInThePathAndEachToggleMovesBy310Pixels) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        EXPECT_EQ(d.FocusId(), IDC_PATH);
        EXPECT_FALSE(::IsWindowVisible(d.Item(IDC_TEST)));
        EXPECT_EQ(d.Text(IDC_PROTOCOL_TOGGLE), "Protocoll >>");
        EXPECT_EQ(d.m_bProtocolShown, 0);
        EXPECT_EQ(Height(d.WindowRect()), TemplateWindowHeight(d.m_hWnd) - 310);
        // At the top of the work area, where the grown window fits: it keeps
        // its place (one that would leave the screen moves up, tested below).
        const RECT area = WorkAreaOf(d.m_hWnd);
        ::SetWindowPos(d.m_hWnd, nullptr, d.WindowRect().left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        const RECT collapsed = d.WindowRect();

        d.Click(IDC_PROTOCOL_TOGGLE);
        const RECT expanded = d.WindowRect();
        EXPECT_EQ(d.Text(IDC_PROTOCOL_TOGGLE), "Protocoll <<");
        EXPECT_EQ(d.m_bProtocolShown, 1);
        EXPECT_EQ(Height(expanded), Height(collapsed) + 310);
        EXPECT_EQ(expanded.left, collapsed.left);
        EXPECT_EQ(expanded.top, collapsed.top);
        EXPECT_EQ(expanded.right, collapsed.right);

        d.Click(IDC_PROTOCOL_TOGGLE);
        const RECT again = d.WindowRect();
        EXPECT_EQ(d.Text(IDC_PROTOCOL_TOGGLE), "Protocoll >>");
        EXPECT_EQ(Height(again), Height(collapsed));
        EXPECT_EQ(again.top, collapsed.top);
    });
    EXPECT_TRUE(dialog.boxes.empty());
}

namespace {

// A child's rectangle in the dialog's client coordinates.
RECT ClientRectOf(HWND dialog, HWND child) {
    RECT rect = {};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND ChildWithText(HWND dialog, const std::string& text) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowTextString(child) == text) return child;
    }
    return nullptr;
}

}  // namespace

// At any DPI: collapsed, the window ends between the status line and the
// "Logging" group; grown near the foot of the screen, it moves up to stay
// on it.
TEST(MainDialog, CollapsedTheWindowEndsBelowTheStatusLineAndGrownItStaysOnTheScreen) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        RECT client = {};
        ::GetClientRect(d.m_hWnd, &client);
        HWND logging = ChildWithText(d.m_hWnd, "Logging");
        ASSERT_NE(logging, nullptr);
        EXPECT_GE(client.bottom, ClientRectOf(d.m_hWnd, d.Item(IDC_STATUS)).bottom);
        EXPECT_LT(client.bottom, ClientRectOf(d.m_hWnd, logging).top);

        const RECT area = WorkAreaOf(d.m_hWnd);
        const RECT collapsed = d.WindowRect();
        ::SetWindowPos(d.m_hWnd, nullptr, collapsed.left, area.bottom - Height(collapsed), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
        d.Click(IDC_PROTOCOL_TOGGLE);
        const RECT expanded = d.WindowRect();
        EXPECT_GT(Height(expanded), Height(collapsed));
        EXPECT_EQ(expanded.bottom, area.bottom);
        EXPECT_EQ(expanded.left, collapsed.left);
        // Collapsed again, it keeps its place.
        d.Click(IDC_PROTOCOL_TOGGLE);
        EXPECT_EQ(d.WindowRect().top, expanded.top);
    });
}

TEST(MainDialog, LeavingANonEmptyPathFieldReplacesTheNameWithTheDerivedOne) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Bilder\\Urlaub", "Urlaub"},
        {"D:\\Fotos\\Meier, Hans", " HansMeier"},
        {"C:\\", ""},      // a non-empty path replaces the name even with nothing
        {"", "Old"},       // an empty one leaves it alone
    };
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        for (const Case& c : cases) {
            d.SetText(IDC_NAME, "Old");
            d.Focus(IDC_PATH);
            d.SetText(IDC_PATH, c.path);
            EXPECT_EQ(d.Text(IDC_NAME), "Old") << "before leaving " << c.path;
            d.Focus(IDC_START);
            EXPECT_EQ(d.Text(IDC_NAME), c.name) << c.path;
            EXPECT_EQ(d.m_strName, c.name) << c.path;
        }

        // The binding's own writes notify no handler: the protocol stays.
        d.SetText(IDC_PATH, "C:\\kadrix-missing\\Urlaub");
        d.Click(IDOK);
        const std::size_t lines = d.ProtocolLines().size();
        ASSERT_GT(lines, 0u);
        LeavePathField(d);
        EXPECT_EQ(d.Text(IDC_NAME), "Urlaub");
        EXPECT_EQ(d.ProtocolLines().size(), lines);
    });
}

TEST(MainDialog, TabbingOutOfThePathFieldDerivesTheNameAndSelectsTheNextField) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        d.SetText(IDC_PATH, "C:\\Bilder\\Urlaub");
        d.PressKey(VK_TAB);
        EXPECT_EQ(d.FocusId(), IDC_START);
        EXPECT_EQ(d.Text(IDC_NAME), "Urlaub");
        // Writing the settings left the start field's text, and so the
        // selection that Tab gave it: typing replaces the number.
        DWORD first = 1, last = 0;
        ::SendMessageA(d.Item(IDC_START), EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(last, 1u);
    });
}

TEST(MainDialog, ScanAfterTypingAPathRenumbersUnderTheDerivedNameAndCloses) {
    TempFolder folder("Urlaub");
    folder.AddFile("b.jpg");
    folder.AddFile("a.GIF");
    folder.AddFile("notes.txt");
    folder.AddDirectory("sub");

    // The lines the run must write, in the order the file system lists.
    std::vector<std::string> expected = {"", "PATH: " + folder.Path(), "START: 00001", ""};
    std::vector<std::string> renamed;
    int n = 1;
    for (const std::string& name : folder.Listing()) {
        if (name != "b.jpg" && name != "a.GIF") continue;
        const std::string extension = name.substr(name.find('.'));
        const std::string target = Format("Urlaub%05d%s", n, extension.c_str());
        expected.push_back(Format("\t%04d - DONE:  %s -> %s", n, name.c_str(), target.c_str()));
        renamed.push_back(target);
        ++n;
    }
    expected.insert(expected.end(), {"", "EXAMINED PATHS: 1", "RENAMABLE FILES: 2", "RENAMED FILES: 2"});

    DialogHarness dialog;
    std::vector<std::string> lines;
    int selected = -1;
    std::string status;
    const INT_PTR result = dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_START, "1");
        d.Click(IDC_CLOSE_AFTER_SCAN);
        d.SetText(IDC_NAME, "Old");
        d.Focus(IDC_PATH);
        d.SetText(IDC_PATH, folder.Path());
        d.Click(IDOK);
        lines = d.ProtocolLines();
        selected = d.m_listProtocol.GetCurSel();
        status = d.Text(IDC_STATUS);
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(selected, static_cast<int>(lines.size()) - 1);
    EXPECT_EQ(status, texts::kStatusCompleted);
    EXPECT_TRUE(dialog.boxes.empty());
    EXPECT_EQ(dialog.m_strName, "Urlaub");
    ASSERT_EQ(renamed.size(), 2u);
    for (const std::string& name : renamed) EXPECT_TRUE(folder.Exists(name)) << name;
    EXPECT_FALSE(folder.Exists("b.jpg"));
    EXPECT_FALSE(folder.Exists("a.GIF"));
    EXPECT_TRUE(folder.Exists("notes.txt"));
}

TEST(MainDialog, HiddenTestButtonRunsWithTheStartNumberAsItStoodAndNoStatus) {
    TempFolder folder("Test");
    folder.AddFile("a.jpg");
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_PATH, folder.Path());
        d.Focus(IDC_NAME);  // reads the settings: start number 0
        d.SetText(IDC_NAME, "T");
        d.SetText(IDC_START, "7");
        d.Click(IDC_TEST);
        EXPECT_EQ(d.Text(IDC_STATUS), "");
        EXPECT_EQ(d.ProtocolLines().back(), "RENAMED FILES: 1");
    });
    EXPECT_TRUE(folder.Exists("T00000.jpg"));
}

TEST(MainDialog, HandledSettingsClearTheProtocolAndTheOthersLeaveIt) {
    struct Case {
        int id;
        bool isEdit;
        bool clears;
    };
    const Case cases[] = {
        {IDC_PATH, true, true},
        {IDC_NAME, true, true},
        {IDC_LOGFILE, true, true},
        {IDC_START, true, true},
        {IDC_FILTER, true, true},
        {IDC_RENAME_FOR_SURE, false, true},
        {IDC_NO_ASK, false, true},
        {IDC_CLOSE_AFTER_SCAN, false, true},
        {IDC_LOGGING, false, true},
        {IDC_SIMULATE, false, false},
        {IDC_RECURSE, false, false},
        {IDC_LIKE_DIRECTORY, false, false},
        {IDC_INIT_EACH_DIRECTORY, false, false},
    };
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        FillProtocol(d);
        ASSERT_EQ(d.boxes.size(), 1u);
        EXPECT_EQ(d.boxes[0].text, texts::kNoPath);
        EXPECT_EQ(d.boxes[0].caption, texts::kBoxTitle);
        EXPECT_EQ(d.boxes[0].type, kWarning);
        for (const Case& c : cases) {
            FillProtocol(d);
            ASSERT_EQ(d.ProtocolLines().size(), 1u) << c.id;
            if (c.isEdit) {
                d.SetText(c.id, "7");
            } else {
                d.Click(c.id);
            }
            EXPECT_EQ(d.ProtocolLines().size(), c.clears ? 0u : 1u) << "control " << c.id;
        }
    });
}

TEST(MainDialog, TheRunsQuestionsAreYesNoBoxesAndTheirAnswerCounts) {
    for (const int answer : {IDNO, IDYES}) {
        DialogHarness dialog;
        dialog.answers = {answer};
        dialog.Run([&](DialogHarness& d) {
            d.Focus(IDC_START);
            d.SetText(IDC_PATH, "C:\\kadrix-missing");
            d.Click(IDC_LOGGING);  // and no log file named
            d.Click(IDOK);
            EXPECT_EQ(d.Text(IDC_STATUS), answer == IDYES ? texts::kStatusCompleted : texts::kStatusCanceled);
        });
        ASSERT_GE(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].text, texts::kNoLogFile);
        EXPECT_EQ(dialog.boxes[0].caption, texts::kBoxTitle);
        EXPECT_EQ(dialog.boxes[0].type, kQuestion);
    }
}

// A run leaves the filter upper-cased, as it matched it, and "Logging:" off
// after a Yes to going on without a log, in the members only: the controls
// keep what was typed and ticked, and the next read that gets that far
// brings it back. A read that stops early at a failing field keeps them.
TEST(MainDialog, ARunsEffectsOnTheSettingsLastUntilTheControlsAreReadAgain) {
    DialogHarness dialog;
    dialog.answers = {IDYES};
    dialog.Run([&](DialogHarness& d) {
        d.Focus(IDC_START);
        d.SetText(IDC_PATH, "C:\\kadrix-missing");
        d.SetText(IDC_FILTER, ".jpg|");
        d.Click(IDC_LOGGING);  // and no log file named
        d.Click(IDOK);
        ASSERT_EQ(d.Text(IDC_STATUS), texts::kStatusCompleted);
        EXPECT_EQ(d.m_strFilter, ".JPG|");
        EXPECT_EQ(d.m_bLogging, 0);
        EXPECT_EQ(d.Text(IDC_FILTER), ".jpg|");
        EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, IDC_LOGGING), BST_CHECKED);

        d.SetText(IDC_START, "x");  // fails before the logging and filter fields
        d.Focus(IDC_PATH);
        d.Focus(IDC_NAME);
        EXPECT_EQ(d.m_strFilter, ".JPG|");
        EXPECT_EQ(d.m_bLogging, 0);

        d.SetText(IDC_START, "1");
        d.Focus(IDC_PATH);
        d.Focus(IDC_NAME);
        EXPECT_EQ(d.m_strFilter, ".jpg|");
        EXPECT_EQ(d.m_bLogging, 1);
    });
    ASSERT_GE(dialog.boxes.size(), 3u);
    EXPECT_EQ(dialog.boxes[0].text, texts::kNoLogFile);
}

TEST(MainDialog, EscapeAndTheCloseBoxAskFirstAndTheCloseButtonDoesNot) {
    const DialogHarness::Box question{kCloseQuestion, kCloseTitle, kQuestion};
    {
        DialogHarness dialog;
        dialog.answers = {IDNO, IDYES};
        const INT_PTR result = dialog.Run([](DialogHarness& d) {
            d.PressKey(VK_ESCAPE);
            EXPECT_TRUE(d.IsOpen()) << "No keeps the dialog";
            d.PressKey(VK_ESCAPE);
            EXPECT_FALSE(d.IsOpen());
        });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(dialog.boxes.size(), 2u);
        for (const auto& box : dialog.boxes) {
            EXPECT_EQ(box.text, question.text);
            EXPECT_EQ(box.caption, question.caption);
            EXPECT_EQ(box.type, question.type);
        }
    }
    {
        DialogHarness dialog;
        dialog.answers = {IDYES};
        const INT_PTR result =
            dialog.Run([](DialogHarness& d) {
                ::SendMessageA(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                d.PumpWaitingMessages();
            });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].text, kCloseQuestion);
    }
    {
        DialogHarness dialog;
        const INT_PTR result = dialog.Run([](DialogHarness& d) { d.Click(IDC_CLOSE); });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(dialog.boxes.empty());
    }
}

TEST(MainDialog, TextFieldsTakeNoMoreThanTheirLimitInUtf16UnitsTypedOrRead) {
    // The limits count UTF-16 code units as Windows does: "ł" and "写" are
    // one, an emoji beyond the Basic Multilingual Plane two, whatever their
    // bytes in UTF-8.
    struct Case {
        int id;
        std::string RunSettings::*member;
        int limit;
        std::string filler;
        std::size_t fillerUnits;
        char pad;  // ASCII, to reach an exact count; the path's backslashes derive an empty name
    };
    const Case cases[] = {
        {IDC_NAME, &RunSettings::m_strName, 200, "n", 1, 'n'},
        {IDC_NAME, &RunSettings::m_strName, 200, "ł", 1, 'n'},
        {IDC_NAME, &RunSettings::m_strName, 200, "😀", 2, 'n'},  // 100 of them are the limit
        {IDC_PATH, &RunSettings::m_strPath, 255, "\\", 1, '\\'},
        {IDC_PATH, &RunSettings::m_strPath, 255, "写\\", 2, '\\'},
        {IDC_LOGFILE, &RunSettings::m_strLogFile, 255, "l", 1, 'l'},
        {IDC_LOGFILE, &RunSettings::m_strLogFile, 255, "📷", 2, 'l'},
        {IDC_FILTER, &RunSettings::m_strFilter, 1000, "f", 1, 'f'},
        {IDC_FILTER, &RunSettings::m_strFilter, 1000, "Ω", 1, 'f'},
    };
    // Text of exactly the given units.
    const auto textOf = [](const Case& c, std::size_t units) {
        std::string text;
        for (std::size_t i = 0; i < units / c.fillerUnits; ++i) text += c.filler;
        return text + std::string(units % c.fillerUnits, c.pad);
    };
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + " " + c.filler);
            const std::size_t limit = static_cast<std::size_t>(c.limit);
            EXPECT_EQ(::SendMessageW(d.Item(c.id), EM_GETLIMITTEXT, 0, 0), c.limit);

            // At the limit, typing adds nothing, and reading takes it.
            const std::string full = textOf(c, limit);
            d.SetText(c.id, full);
            d.Focus(c.id);
            ::SendMessageW(d.Item(c.id), EM_SETSEL, limit, limit);
            d.Type(std::string(1, c.pad));
            EXPECT_EQ(d.Text(c.id), full) << "typed";
            d.Focus(IDC_START);
            d.boxes.clear();
            ASSERT_TRUE(d.UpdateData(TRUE));
            EXPECT_TRUE(d.boxes.empty());
            EXPECT_EQ(d.*c.member, full);

            // Text set from outside passes the edit's limit; reading refuses it.
            d.SetText(c.id, textOf(c, limit + 1));
            d.boxes.clear();
            d.Click(IDOK);
            ASSERT_EQ(d.boxes.size(), 1u);
            EXPECT_EQ(d.boxes[0].text, Format("Please enter no more than %d characters.", c.limit));
            EXPECT_EQ(d.boxes[0].type, kWarning);
            EXPECT_EQ(d.boxes[0].caption, ProgramTitle());
            EXPECT_EQ(d.FocusId(), c.id);
            EXPECT_EQ(d.Text(IDC_STATUS), texts::kStatusCanceled);
            d.SetText(c.id, "");
            d.Focus(IDC_START);
        }
    });
}

TEST(MainDialog, StartNumberIsStoredBeforeItsRangeIsCheckedUnlessItIsNoNumber) {
    struct Case {
        const char* text;
        int stored;
        const char* message;  // null: accepted
    };
    constexpr int kOld = 5;
    const char* const kRange = "Please enter an integer between 0 and 2000000000.";
    const char* const kNoNumber = "Please enter an integer.";
    const Case cases[] = {
        {"0", 0, nullptr},
        {"2000000000", 2000000000, nullptr},
        {" 12 ", 12, nullptr},
        {"-1", -1, kRange},
        {"2000000001", 2000000001, kRange},
        {"abc", kOld, kNoNumber},
        {"12abc", kOld, kNoNumber},
        {"", kOld, kNoNumber},
        {"99999999999", kOld, kNoNumber},  // beyond 32 bits: no number to store
    };
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        for (const Case& c : cases) {
            d.SetText(IDC_START, std::to_string(kOld));
            LeavePathField(d);
            ASSERT_EQ(d.m_nStart, kOld);
            d.boxes.clear();

            d.SetText(IDC_START, c.text);
            LeavePathField(d);
            EXPECT_EQ(d.m_nStart, c.stored) << '"' << c.text << '"';
            if (c.message == nullptr) {
                EXPECT_TRUE(d.boxes.empty()) << c.text;
            } else {
                ASSERT_EQ(d.boxes.size(), 1u) << c.text;
                EXPECT_EQ(d.boxes[0].text, c.message);
                EXPECT_EQ(d.FocusId(), IDC_START);
            }
        }
    });
}

TEST(MainDialog, ReadingStopsAtTheFailingFieldAndLaterFieldsKeepTheirValues) {
    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        d.SetText(IDC_NAME, "Before");
        d.Click(IDC_SIMULATE);  // read after the start number
        d.SetText(IDC_START, "2000000001");
        d.Click(IDOK);
        ASSERT_EQ(d.boxes.size(), 1u);
        EXPECT_EQ(d.m_strName, "Before");
        EXPECT_EQ(d.m_nStart, 2000000001);
        EXPECT_EQ(d.m_bSimulate, 0);
        EXPECT_TRUE(d.IsChecked(IDC_SIMULATE));
        EXPECT_EQ(d.Text(IDC_STATUS), texts::kStatusCanceled);

        d.SetText(IDC_START, "3");
        LeavePathField(d);
        EXPECT_EQ(d.m_bSimulate, 1);
        EXPECT_EQ(d.m_nStart, 3);
    });
}

TEST(MainDialog, ACancelledSelectionChangesNothing) {
    const int buttons[] = {IDC_BROWSE_FOLDER, IDC_BROWSE_PATH, IDC_BROWSE_LOGFILE};
    for (const int button : buttons) {
        DialogHarness dialog;
        dialog.Run([&](DialogHarness& d) {
            d.SetText(IDC_PATH, "C:\\kadrix-missing");
            d.SetText(IDC_LOGFILE, "C:\\kadrix-missing\\_rename.log");
            d.Click(IDOK);  // a run that cannot find the path leaves a protocol
            const std::vector<std::string> protocol = d.ProtocolLines();
            ASSERT_FALSE(protocol.empty());

            SelectionAnswerer answerer(d.m_hWnd, &SelectionAnswerer::Cancel);
            d.Click(button);
            ASSERT_EQ(answerer.Dialogs().size(), 1u) << "button " << button;
            EXPECT_EQ(answerer.Owners()[0], d.m_hWnd);
            EXPECT_EQ(d.Text(IDC_PATH), "C:\\kadrix-missing");
            EXPECT_EQ(d.m_strPath, "C:\\kadrix-missing");
            EXPECT_EQ(d.Text(IDC_LOGFILE), "C:\\kadrix-missing\\_rename.log");
            EXPECT_EQ(d.ProtocolLines(), protocol);
        });
    }
}

namespace {

// Types a file name into a file dialog and presses OK; a folder dialog is
// confirmed with the folder it opened at, selected while it came up. Later
// dialogs (messages about the choice) are confirmed.
SelectionAnswerer::Answer Choose(const std::string& fileName) {
    auto answered = std::make_shared<bool>(false);
    return [fileName, answered](HWND dialog) {
        if (!*answered && !fileName.empty()) {
            constexpr int kFileNameField = 0x47C;  // the file dialogs' "File name" box
            ::SetDlgItemTextW(dialog, kFileNameField, Widen(fileName).c_str());
        }
        *answered = true;
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

// Puts a directory's last access a year back, as if nobody had looked into
// it since: the next look renews the time (Linux does so by default).
void ForgetReading(const std::string& directory) {
    HANDLE handle = ::CreateFileW(Widen(directory).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << directory;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time = {{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= 365ULL * 24 * 3600 * 10000000;
    const FILETIME longAgo = {time.LowPart, time.HighPart};
    EXPECT_TRUE(::SetFileTime(handle, nullptr, &longAgo, nullptr)) << directory;
    ::CloseHandle(handle);
}

}  // namespace

TEST(MainDialog, AChosenPathGoesIntoItsFieldAndClearsTheProtocolWithoutANewName) {
    // Names that no ANSI code page holds all of.
    const std::string leaf = "Łódź 写真";
    TempFolder folder(leaf);
    folder.AddFile("Ωμέγα.jpg");
    folder.AddFile("old 😀.log");
    struct Case {
        int button;
        std::string typed;     // empty: the folder dialog's own selection
        int field;
        std::string expected;
    };
    const Case cases[] = {
        {IDC_BROWSE_FOLDER, "", IDC_PATH, folder.Path()},
        // The folder of the file chosen; typed in full, since Wine's file dialog
        // may take its initial folder only after it has been answered.
        {IDC_BROWSE_PATH, folder.PathOf("Ωμέγα.jpg"), IDC_PATH, folder.Path()},
        {IDC_BROWSE_LOGFILE, folder.PathOf("neu ä.log"), IDC_LOGFILE, folder.PathOf("neu ä.log")},
        {IDC_BROWSE_LOGFILE, folder.PathOf("old 😀.log"), IDC_LOGFILE, folder.PathOf("old 😀.log")},  // no overwrite question
        {IDC_BROWSE_LOGFILE, folder.PathOf("日記"), IDC_LOGFILE, folder.PathOf("日記.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + c.typed);
        DialogHarness dialog;
        dialog.Run([&](DialogHarness& d) {
            d.Focus(IDC_START);
            d.SetText(IDC_NAME, "Kept");
            d.SetText(IDC_PATH, folder.Path());
            d.SetText(IDC_LOGFILE, folder.PathOf("_rename.log"));
            d.Click(IDC_SIMULATE);
            d.Click(IDOK);  // a simulated run leaves a protocol and the files
            ASSERT_FALSE(d.ProtocolLines().empty());

            // The folder dialog opens at the path even though a folder on
            // it was not read for long and its first reading renews that.
            if (c.typed.empty()) ForgetReading(folder.Path().substr(0, folder.Path().rfind('\\')));
            SelectionAnswerer answerer(d.m_hWnd, Choose(c.typed));
            d.Click(c.button);
            EXPECT_EQ(answerer.Dialogs().size(), 1u) << c.expected;
            EXPECT_EQ(d.Text(c.field), c.expected);
            EXPECT_EQ(d.WideText(c.field), Widen(c.expected));
            EXPECT_TRUE(d.ProtocolLines().empty()) << c.expected;
            EXPECT_EQ(d.m_strName, "Kept");
        });
    }
}
