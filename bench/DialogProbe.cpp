// One run of Kadrix.exe's dialog, timed from another process: starts the
// program with a directory on its command line, types the name prefix, shows
// or hides the protocol, presses Scan and, until the status line reads
// "SCAN COMPLETED!", keeps asking the window for that line with a message
// that waits for the answer. Then closes the program.
//
// Usage: kadrix-dialog-probe KADRIX.EXE DIRECTORY NAME shown|hidden
// Prints one line: seconds from Scan to the end, the longest wait for an
// answer in milliseconds, the number of answers, and the protocol's lines.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "resource.h"

namespace {

constexpr wchar_t kTitle[] = L"Kadro for Windows";
constexpr wchar_t kCompleted[] = L"SCAN COMPLETED!";
// An answer that takes longer counts as none: Windows calls a window that
// long without an answer not responding.
constexpr UINT kAnswerTimeout = 5000;
constexpr DWORD kProbeGap = 20;

int Fail(const char* what) {
    std::fprintf(stderr, "kadrix-dialog-probe: %s\n", what);
    return 1;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMainDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (processId != search->processId || std::wcscmp(title, kTitle) != 0 || !::IsWindowVisible(window)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND WaitForMainDialog(DWORD processId) {
    for (int i = 0; i < 300; ++i) {
        Search search{processId, nullptr};
        ::EnumWindows(&FindMainDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        ::Sleep(50);
    }
    return nullptr;
}

}  // namespace

int main() {
    // The arguments as the system holds them, whatever the code page.
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 5 || (std::wcscmp(argv[4], L"shown") != 0 && std::wcscmp(argv[4], L"hidden") != 0)) {
        return Fail("usage: kadrix-dialog-probe KADRIX.EXE DIRECTORY NAME shown|hidden");
    }
    std::wstring commandLine = std::wstring(L"\"") + argv[1] + L"\" " + argv[2];
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return Fail("cannot start the program");
    }
    HWND dialog = WaitForMainDialog(process.dwProcessId);
    if (dialog == nullptr) return Fail("no main dialog");
    HWND status = ::GetDlgItem(dialog, IDC_STATUS);
    HWND list = ::GetDlgItem(dialog, IDC_PROTOCOL);

    ::SendMessageW(::GetDlgItem(dialog, IDC_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
    // The window opens with the protocol hidden.
    if (std::wcscmp(argv[4], L"shown") == 0) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PROTOCOL_TOGGLE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_PROTOCOL_TOGGLE)));
    }

    LARGE_INTEGER started, ended;
    ::QueryPerformanceCounter(&started);
    // Posted: the run goes on inside the handler of this message.
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));

    double longestWait = 0;
    long answers = 0;
    for (;;) {
        wchar_t text[512] = {};
        LARGE_INTEGER sent, answered;
        ::QueryPerformanceCounter(&sent);
        DWORD_PTR copied = 0;
        const LRESULT ok = ::SendMessageTimeoutW(status, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                                                 SMTO_NORMAL, kAnswerTimeout, &copied);
        ::QueryPerformanceCounter(&answered);
        if (ok == 0) return Fail("the window gave no answer within 5 seconds");
        const double wait = Seconds(sent, answered);
        if (wait > longestWait) longestWait = wait;
        ++answers;
        if (std::wcscmp(text, kCompleted) == 0) {
            ended = answered;
            break;
        }
        ::Sleep(kProbeGap);
    }
    const LRESULT lines = ::SendMessageW(list, LB_GETCOUNT, 0, 0);

    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_CLOSE)));
    if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        return Fail("the program did not close");
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::LocalFree(argv);

    std::printf("%.3f %.1f %ld %ld\n", Seconds(started, ended), longestWait * 1000.0, answers,
                static_cast<long>(lines));
    return 0;
}
