#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cli.h"
#include "ConsoleCodePage.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"

namespace {

// The code page of the program's texts and of the names it is given.
constexpr UINT kProgramCodePage = 1252;

std::atomic<bool> g_interrupted{false};

// Ctrl+C and Ctrl+Break stop the run after the file being renamed; the
// handler runs on a thread of its own.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    g_interrupted.store(true, std::memory_order_relaxed);
    return TRUE;
}

std::string AbsolutePath(const std::string& directory) {
    char full[_MAX_PATH];
    return _fullpath(full, directory.c_str(), sizeof full) != nullptr ? std::string(full) : directory;
}

bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

int ErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

long long TickMilliseconds() { return static_cast<long long>(GetTickCount64()); }

}  // namespace

int main(int argc, char* argv[]) {
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);

    const ConsoleOutputCodePage codePage(kProgramCodePage);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);

    CliConsole console;
    console.interrupted = &g_interrupted;
    if (IsConsole(STD_ERROR_HANDLE)) {
        console.errorColumns = ErrorColumns;
        console.milliseconds = TickMilliseconds;
    }
    console.outputIsTerminal = IsConsole(STD_OUTPUT_HANDLE);

    Win32FileSystem fileSystem;
    Win32Clock clock;
    Win32JournalStore journals;
    // Arguments and texts are Windows-1252, one byte a character.
    CliPlatform platform{fileSystem, clock, {kWindowsPathRules, false, AbsolutePath}, console, &journals};
    const int status = RunCli(argc, argv, platform, {stdin, stdout, stderr});
    // The protocol reaches the console while it still shows the program's code page.
    std::fflush(stdout);
    return status;
}
