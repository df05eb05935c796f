#include <windows.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Cli.h"
#include "Utf16.h"
#include "Win32Clock.h"
#include "Win32ConsoleOutput.h"
#include "Win32EarlierJournals.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"
#include "Win32Path.h"

// Text is UTF-8 inside. The arguments come in UTF-16 and are narrowed; a
// console is written in UTF-16 (Win32ConsoleOutput), a pipe or a file gets
// the UTF-8 bytes; limits count UTF-16 code units, as Windows does.

namespace {

std::atomic<bool> g_interrupted{false};

// Ctrl+C and Ctrl+Break stop the run after the file being renamed; the
// handler runs on a thread of its own.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    g_interrupted.store(true, std::memory_order_relaxed);
    return TRUE;
}

std::string AbsolutePath(const std::string& directory) {
    std::wstring full;
    return FullPathOf(directory, full) ? Narrow(full) : directory;
}

int ErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

long long TickMilliseconds() { return static_cast<long long>(GetTickCount64()); }

// A standard stream's text: to its console when it has one, else the bytes
// through the C runtime's stream.
class StandardOutput {
public:
    StandardOutput(DWORD standardHandle, std::FILE* file) : m_file(file) {
        const HANDLE handle = GetStdHandle(standardHandle);
        if (Win32ConsoleOutput::IsConsole(handle)) m_console.emplace(handle);
    }
    bool IsConsole() const { return m_console.has_value(); }
    ITextOutput& Output() { return m_console ? static_cast<ITextOutput&>(*m_console) : m_file; }

private:
    FileOutput m_file;
    std::optional<Win32ConsoleOutput> m_console;
};

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);

    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(Narrow(argv[i]));
    std::vector<const char*> narrowArgv;
    for (const std::string& argument : arguments) narrowArgv.push_back(argument.c_str());
    narrowArgv.push_back(nullptr);

    StandardOutput out(STD_OUTPUT_HANDLE, stdout);
    StandardOutput err(STD_ERROR_HANDLE, stderr);
    CliConsole console;
    console.interrupted = &g_interrupted;
    if (err.IsConsole()) {
        console.errorColumns = ErrorColumns;
        console.milliseconds = TickMilliseconds;
    }
    console.outputIsTerminal = out.IsConsole();

    Win32FileSystem fileSystem;
    Win32Clock clock;
    const Win32EarlierJournals earlierJournals;
    Win32JournalStore journals;
    CliPlatform platform{fileSystem, earlierJournals, clock, {kWindowsPathRules, Utf16Length, AbsolutePath}, console,
                         &journals};
    return RunCli(argc, narrowArgv.data(), platform, {stdin, out.Output(), err.Output()});
}
