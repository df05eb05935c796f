/*
 * Follows the start path from the command line to the dialog's fields, in three stages. First the
 * two text functions are checked on tables of cases, then the dialog and InitInstance run inside
 * the test process, and last the built program runs as a process of its own. The in-process tests
 * read the dialog from a callback while it is open. The process tests find its window from
 * outside, read the controls by messages and close the program before they compare.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <set>
#include <vector>

#include "DialogHarness.h"
#include "Format.h"
#include "SelectionAnswerer.h"
#include "StartPath.h"
#include "TempFolder.h"
#include "EnvironmentScope.h"
#include "TestApp.h"
#include "Utf16.h"
#include "Texts.h"
#include "resource.h"

// The program name ends at its closing quote if it starts with one, otherwise at the first blank.
// That is why a tail may follow the closing quote directly, as in the third case.
TEST(StartUp, TheCommandLineTailIsWhatFollowsTheProgramNameAndItsBlanks) {
    struct Case {
        const char* commandLine;
        const char* tail;
    };
    const Case cases[] = {
        {"C:\\Programme\\Kadrix.exe C:\\Fotos", "C:\\Fotos"},
        {"\"C:\\Program Files\\Kadrix.exe\" C:\\Fotos", "C:\\Fotos"},
        {"\"C:\\Program Files\\Kadrix.exe\"C:\\Fotos", "C:\\Fotos"},
        {"Kadrix.exe \"C:\\Meine Fotos\"", "\"C:\\Meine Fotos\""},  // quotes stay
        {"Kadrix.exe \t  C:\\Fotos  ", "C:\\Fotos  "},              // trailing blanks stay
        {"Kadrix.exe C:\\Fotos C:\\Bilder", "C:\\Fotos C:\\Bilder"},  // the whole rest
        {"Kadrix.exe", ""},
        {"\"C:\\Program Files\\Kadrix.exe\"", ""},
        {"Kadrix.exe   ", ""},
        {"\"C:\\Programme\\Kadrix 写真.exe\" \"D:\\Łódź\" ", "\"D:\\Łódź\" "},  // UTF-8 throughout
    };
    for (const Case& c : cases) EXPECT_STREQ(CommandLineTail(c.commandLine), c.tail) << c.commandLine;
}

// The pair goes only when quotes are the first and last characters and no other quote lies between
// them. Two quotes alone thus give an empty path, while a single one, first and last at once,
// stays.
TEST(StartUp, TheStartPathIsTheTailWithoutOnePairOfQuotesThatEnclosesItWhole) {
    struct Case {
        const char* tail;
        const char* path;
    };
    const Case cases[] = {
        {"\"C:\\My Photos\"", "C:\\My Photos"},
        {"C:\\Fotos", "C:\\Fotos"},
        {"C:\\My Photos", "C:\\My Photos"},
        {"\" C:\\My Photos  \"", " C:\\My Photos  "},     // blanks inside stay
        {"\"C:\\My Photos\"  ", "\"C:\\My Photos\"  "},  // blanks outside: not enclosed
        {" \"C:\\My Photos\"", " \"C:\\My Photos\""},
        {"\"\"", ""},
        {"", ""},
        {"\"", "\""},  // a lone quote
        {"\"C:\\Fotos", "\"C:\\Fotos"},
        {"C:\\Fotos\"", "C:\\Fotos\""},
        {"C:\\My \"Photos\"", "C:\\My \"Photos\""},
        {"\"C:\\My \"Photos\"\"", "\"C:\\My \"Photos\"\""},  // a quote inside: not one pair
        {"\"C:\\Fotos\" \"C:\\Bilder\"", "\"C:\\Fotos\" \"C:\\Bilder\""},
        {"\"\"\"", "\"\"\""},
        {"\"\"C:\\Fotos\"\"", "\"\"C:\\Fotos\"\""},
        {"\"D:\\Łódź 写真\"", "D:\\Łódź 写真"},
    };
    for (const Case& c : cases) EXPECT_EQ(StartPathFromTail(c.tail), c.path) << c.tail;
}

// The log file is the path text with "\_rename.log" added, with nothing trimmed or unquoted, so an
// empty path still gives "\_rename.log". The name is what follows the last backslash, which is why
// the quoted path leaves a closing quote in it.
TEST(StartUp, StartWithPathPresetsPathAndLogFileFromTheTextAsItComes) {
    struct Case {
        const char* tail;
        const char* logFile;
        const char* name;  // once the path field has lost the focus
    };
    const Case cases[] = {
        {"C:\\Fotos", "C:\\Fotos\\_rename.log", "Fotos"},
        {"\"C:\\Meine Fotos\"", "\"C:\\Meine Fotos\"\\_rename.log", "Meine Fotos\""},
        {" C:\\Fotos  ", " C:\\Fotos  \\_rename.log", "Fotos  "},
        {"", "\\_rename.log", ""},
        {"C:\\Fotos\\Łódź 😀", "C:\\Fotos\\Łódź 😀\\_rename.log", "Łódź 😀"},
    };
    for (const Case& c : cases) {
        DialogHarness dialog;
        const INT_PTR result = dialog.RunWithPath(c.tail, [&](DialogHarness& d) {
            EXPECT_EQ(d.Text(IDC_PATH), c.tail);
            EXPECT_EQ(d.Text(IDC_LOGFILE), c.logFile);
            EXPECT_EQ(d.FocusId(), IDC_PATH);
            // The name waits until the path field first loses the focus.
            EXPECT_EQ(d.Text(IDC_NAME), "");
            // Moves the focus off the path field, which is what fills in the name.
            d.Focus(IDC_START);
            EXPECT_EQ(d.Text(IDC_NAME), c.name) << c.tail;
        });
        EXPECT_EQ(result, DialogHarness::kLeftOpen) << "StartWithPath returns the dialog's result";
        EXPECT_EQ(dialog.m_strPath, c.tail);
        EXPECT_EQ(dialog.m_strLogFile, c.logFile);
        EXPECT_TRUE(dialog.boxes.empty());
    }
    {
        DialogHarness dialog;
        // Here the callback closes the dialog itself, so the result is that of the close button
        // and not kLeftOpen.
        EXPECT_EQ(dialog.RunWithPath("C:\\Fotos", [](DialogHarness& d) { d.Click(IDC_CLOSE); }), IDCANCEL);
    }
}

TEST(StartUp, AQuotedPathIsNotFoundByARunWhereTheSamePathUnquotedIs) {
    TempFolder folder("Fotos");
    folder.AddFile("a.jpg");
    const std::string quoted = "\"" + folder.Path() + "\"";
    // The name derived from the quoted path ends in a quote, which the run
    // refuses before it looks for the path: a name is typed after it.
    const auto scanWithName = [](DialogHarness& d) {
        // Leaving the path field first lets the derived name arrive before "Bild" replaces it.
        d.Focus(IDC_NAME);
        d.SetText(IDC_NAME, "Bild");
        d.Click(IDOK);
    };
    {
        DialogHarness dialog;
        dialog.RunWithPath(quoted.c_str(), scanWithName);
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].text, Format(texts::kPathNotFound, quoted.c_str()));
        EXPECT_EQ(dialog.boxes[0].caption, texts::kBoxTitle);
        EXPECT_TRUE(folder.Exists("a.jpg"));
    }
    {
        DialogHarness dialog;
        dialog.RunWithPath(folder.Path().c_str(), scanWithName);
        EXPECT_TRUE(dialog.boxes.empty());
        // No start number is typed here, and numbering begins at 00000.
        EXPECT_TRUE(folder.Exists("Bild00000.jpg"));
    }
}

TEST(StartUp, InitInstanceRunsTheMainDialogWithTheCommandLineTailAndEndsTheProgram) {
    TestApp& app = TheTestApp();
    EXPECT_EQ(std::string(app.m_pszAppName), ProgramTitle()) << "no name of its own";

    struct Case {
        const char* tail;
        const char* path;
        const char* logFile;
    };
    const Case cases[] = {
        {"C:\\Fotos", "C:\\Fotos", "C:\\Fotos\\_rename.log"},
        {"\"C:\\My Photos\"", "C:\\My Photos", "C:\\My Photos\\_rename.log"},
    };
    for (const Case& c : cases) {
        std::string path, logFile;
        bool wasMainWindow = false;
        // With no main dialog to leave out, the main dialog itself is the window answered. Its
        // texts and its role as main window are read here because the window no longer exists when
        // InitInstance returns.
        SelectionAnswerer closer(nullptr, [&](HWND dialog) {
            path = GetWindowTextString(::GetDlgItem(dialog, IDC_PATH));
            logFile = GetWindowTextString(::GetDlgItem(dialog, IDC_LOGFILE));
            wasMainWindow = AfxGetMainWnd() != nullptr && AfxGetMainWnd()->GetSafeHwnd() == dialog;
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_CLOSE)));
        });
        app.m_lpCmdLine = c.tail;
        EXPECT_EQ(app.InitInstance(), FALSE);
        // The application object is shared, so the tail is taken back before an assertion can
        // leave the test.
        app.m_lpCmdLine = "";

        // Must hold before the first entry is used below.
        ASSERT_EQ(closer.Dialogs().size(), 1u) << c.tail;
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(logFile, c.logFile);
        EXPECT_TRUE(wasMainWindow);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_FALSE(::IsWindow(closer.Dialogs()[0]));
    }
}

namespace {

// Kadrix.exe beside the tests, as the build puts it.
std::wstring ProgramBesideTests() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // Keeps the folder with its backslash: "C:\out\tests.exe" becomes "C:\out\".
    path.erase(path.find_last_of(L'\\') + 1);
    // The relative path is appended once, before the loop starts; the loop then runs over the
    // whole joined path.
    for (wchar_t& c : path += Widen(KADRIX_PROGRAM_FROM_TESTS)) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

// Carries the process to look for into the enumeration callback and the window found back out.
struct WindowSearch {
    DWORD processId;
    HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration. The process id keeps out
// a second running copy with the same title, and an invisible window does not count yet, so the
// caller has to ask again.
BOOL CALLBACK FindMainDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (processId != search->processId || std::wstring(title) != L"Kadro for Windows" || !::IsWindowVisible(window)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Another process's control text, as it holds it.
std::wstring TextOf(HWND control) {
    // Zeroed, so a control that does not answer within five seconds gives an empty text.
    // WM_GETTEXT is sent because GetWindowTextW does not fetch a control's text from another
    // process.
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

// Posted rather than sent, so the caller goes on at once and can watch the status while the
// command runs.
void Press(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Kadrix.exe started by CreateProcessW with a command-line tail, and its main
// dialog once it shows; the process is ended when the object goes.
class ProgramProcess {
public:
    // Returns when the dialog shows or the wait is over, so callers check Started() first and then
    // Dialog() for null.
    explicit ProgramProcess(const std::wstring& tail) : m_program(ProgramBesideTests()) {
        // The program path is quoted because it may hold blanks; the tail goes in as given, so a
        // caller that wants quotes adds them. The string is not const because CreateProcessW may
        // write into the buffer.
        std::wstring commandLine = L"\"" + m_program + L"\" " + tail;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        m_bStarted = ::CreateProcessW(m_program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &m_process) != FALSE;
        if (!m_bStarted) {
            // Read straight away, before another call can replace the error code.
            m_nError = ::GetLastError();
            return;
        }
        WindowSearch search{m_process.dwProcessId, nullptr};
        // Up to 200 rounds of 50 ms, so about ten seconds for the dialog to show.
        for (int i = 0; i < 200 && search.found == nullptr; ++i) {
            ::Sleep(50);
            ::EnumWindows(&FindMainDialog, reinterpret_cast<LPARAM>(&search));
        }
        m_hDialog = search.found;
    }
    ~ProgramProcess() {
        // Without a started process there are no handles to close.
        if (!m_bStarted) return;
        // Covers a test that returns early and a program that did not close in time.
        if (!m_bEnded) ::TerminateProcess(m_process.hProcess, 1);
        ::CloseHandle(m_process.hThread);
        ::CloseHandle(m_process.hProcess);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_bStarted; }
    std::string Failure() const { return Narrow(m_program) + " " + std::to_string(m_nError); }
    // Null when no main dialog showed.
    HWND Dialog() const { return m_hDialog; }

    // Presses "&Close"; true when the process then ends.
    bool Close() {
        if (m_hDialog != nullptr) Press(m_hDialog, IDC_CLOSE);
        m_bEnded = ::WaitForSingleObject(m_process.hProcess, 10000) == WAIT_OBJECT_0;
        return m_bEnded;
    }

private:
    std::wstring m_program;
    // Its handles are valid only when m_bStarted is true.
    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
    bool m_bEnded = false;
    DWORD m_nError = 0;
    HWND m_hDialog = nullptr;
};

}  // namespace

// The program itself, started with a directory that the ANSI code page
// cannot name: its command line reaches the path field exactly, and a Scan
// renames the files there.
TEST(StartUp, TheProgramStartedWithAUnicodeDirectoryPresetsItExactlyAndRenamesThere) {
    TempFolder state("state");
    // Set before the program starts, because a new process gets its copy of the environment at
    // creation. Both this and the folders are declared before the process object, so they outlast
    // it.
    EnvironmentScope scope("LOCALAPPDATA", state.Path());  // the program's journals
    TempFolder folder("Łódź 写真");
    // The differing contents show later that neither file was lost or overwritten.
    folder.AddFile("Ωμέγα.jpg", "1");
    folder.AddFile("😀.jpg", "2");
    const std::wstring path = Widen(folder.Path());

    // The directory holds a blank and is passed without quotes, so this also shows that the whole
    // tail is taken as one path.
    ProgramProcess program(path);
    ASSERT_TRUE(program.Started()) << program.Failure();
    HWND dialog = program.Dialog();
    std::wstring pathField, logField, status, pathLine;
    // A missing dialog is asserted only after Close, so the process is dealt with first.
    if (dialog != nullptr) {
        pathField = TextOf(::GetDlgItem(dialog, IDC_PATH));
        logField = TextOf(::GetDlgItem(dialog, IDC_LOGFILE));
        ::SendMessageW(::GetDlgItem(dialog, IDC_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Bild"));
        ::SendMessageW(::GetDlgItem(dialog, IDC_START), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));
        Press(dialog, IDOK);
        // Either final text ends the wait, so a canceled scan fails at the comparison below
        // instead of using up all the rounds.
        for (int i = 0; i < 200 && status != L"SCAN COMPLETED!" && status != L"SCAN CANCELED!"; ++i) {
            ::Sleep(50);
            status = TextOf(::GetDlgItem(dialog, IDC_STATUS));
        }
        HWND list = ::GetDlgItem(dialog, IDC_PROTOCOL);
        wchar_t line[1024] = {};
        DWORD_PTR copied = 0;
        // LB_GETTEXT takes no buffer size, so the length is asked for first and must leave room
        // for the terminator. If the list has no second line, the result is LB_ERR, which is huge
        // as an unsigned value and fails the same check.
        if (::SendMessageTimeoutW(list, LB_GETTEXTLEN, 1, 0, SMTO_NORMAL, 5000, &copied) && copied < 1024) {
            ::SendMessageTimeoutW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line), SMTO_NORMAL, 5000, &copied);
        }
        pathLine = line;
    }
    // The files are looked at only after this, when the program should no longer be working on
    // them.
    const bool ended = program.Close();

    ASSERT_NE(dialog, nullptr) << "no main dialog";
    EXPECT_TRUE(ended);
    EXPECT_EQ(pathField, path);
    EXPECT_EQ(logField, path + L"\\_rename.log");
    EXPECT_EQ(status, L"SCAN COMPLETED!");
    EXPECT_EQ(pathLine, L"PATH: " + path);
    const std::vector<std::string> names = folder.Listing();
    // Compared as sets, since neither the order of the listing nor which file gets which number
    // matters. An old name left behind would make the sets differ.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Bild00001.jpg", "Bild00002.jpg"}));
    // Both files' contents under the new names.
    EXPECT_EQ((std::set<std::string>{folder.Read("Bild00001.jpg"), folder.Read("Bild00002.jpg")}),
              (std::set<std::string>{"1", "2"}));
}

// Started as Explorer starts it with a folder that holds a blank: the path
// comes in quotes, and the fields hold it without them.
TEST(StartUp, TheProgramStartedWithAQuotedDirectoryWithABlankPresetsItWithoutTheQuotes) {
    TempFolder state("state");
    EnvironmentScope scope("LOCALAPPDATA", state.Path());
    TempFolder folder("My Photos");
    const std::wstring path = Widen(folder.Path());

    // These quotes belong to the tail, in addition to those the constructor puts around the
    // program.
    ProgramProcess program(L"\"" + path + L"\"");
    ASSERT_TRUE(program.Started()) << program.Failure();
    std::wstring pathField, logField;
    if (program.Dialog() != nullptr) {
        pathField = TextOf(::GetDlgItem(program.Dialog(), IDC_PATH));
        logField = TextOf(::GetDlgItem(program.Dialog(), IDC_LOGFILE));
    }
    // Closed before the assertion on the dialog, as in the test above.
    const bool ended = program.Close();

    ASSERT_NE(program.Dialog(), nullptr) << "no main dialog";
    EXPECT_TRUE(ended);
    EXPECT_EQ(pathField, path);
    EXPECT_EQ(logField, path + L"\\_rename.log");
}
