#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Utf16.h"
#include "Win32ConsoleOutput.h"

// Run in a console of Wine's on a terminal (on-terminal.sh). What a console
// shows is read back from its buffer, cell by cell, before a test reports
// anything there itself.

namespace {

// This process's console, cleared, with the cursor at the top left, and
// large enough to hold what a test writes without scrolling.
class Console {
public:
    static constexpr SHORT kWidth = 200;
    static constexpr SHORT kHeight = 1200;

    Console() : m_handle(GetStdHandle(STD_OUTPUT_HANDLE)) {
        m_ready = Win32ConsoleOutput::IsConsole(m_handle) && SetConsoleScreenBufferSize(m_handle, {kWidth, kHeight});
        DWORD written = 0;
        FillConsoleOutputCharacterW(m_handle, L' ', kWidth * kHeight, {0, 0}, &written);
        SetConsoleCursorPosition(m_handle, {0, 0});
    }
    bool Ready() const { return m_ready; }
    HANDLE Handle() const { return m_handle; }

    // The row as it shows, without its trailing blanks.
    std::wstring Row(SHORT y) const {
        std::wstring cells(kWidth, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(m_handle, cells.data(), kWidth, {0, y}, &read);
        cells.resize(read);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        return cells;
    }
    COORD Cursor() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(m_handle, &info);
        return info.dwCursorPosition;
    }
    // Every row up to the cursor, each with its line break, then the
    // cursor's row up to the cursor.
    std::wstring Shown() const {
        std::wstring text;
        const COORD cursor = Cursor();
        for (SHORT y = 0; y < cursor.Y; ++y) text += Row(y) + L'\n';
        return text + Row(cursor.Y).substr(0, cursor.X);
    }

private:
    HANDLE m_handle;
    bool m_ready = false;
};

TEST(Win32ConsoleOutput, ShowsTheExactCharactersWhateverTheConsolesCodePage) {
    const UINT original = GetConsoleOutputCP();
    for (const UINT codePage : {437u, 850u, 1252u, 65001u}) {
        ASSERT_TRUE(SetConsoleOutputCP(codePage)) << codePage;
        const Console console;
        ASSERT_TRUE(console.Ready()) << "no console: this test runs on a terminal";
        Win32ConsoleOutput output(console.Handle());
        output.Write("写真.jpg 😀.jpg Łódź Ωμέγα Möchten\n");
        output.Write("Ａ");
        const std::wstring beforeFlush = console.Shown();
        output.Flush();
        const std::wstring shown = console.Shown();

        EXPECT_EQ(beforeFlush, L"") << codePage;
        EXPECT_EQ(shown, L"写真.jpg 😀.jpg Łódź Ωμέγα Möchten\nＡ") << codePage;
    }
    SetConsoleOutputCP(original);
}

// More than the buffer holds and many times what one call writes, with a
// character of two units at every offset to the calls' bounds.
TEST(Win32ConsoleOutput, WritesOutAFullBufferAndTextOfAnyLengthWhole) {
    const Console console;
    ASSERT_TRUE(console.Ready()) << "no console: this test runs on a terminal";
    std::vector<std::wstring> lines;
    std::size_t bytes = 0;
    Win32ConsoleOutput output(console.Handle());
    std::string words;
    for (int i = 0; i < 8; ++i) words += " 😀 写真 Łódź";
    for (int i = 0; bytes <= Win32ConsoleOutput::kBufferBytes + 1000; ++i) {
        const std::string line = std::to_string(i) + std::string(i % 7, '-') + words + std::string(i % 5, '.');
        output.Write(line + "\n");
        bytes += line.size() + 1;
        lines.push_back(Widen(line));
    }
    const SHORT last = static_cast<SHORT>(lines.size() - 1);
    const std::wstring firstBeforeFlush = console.Row(0);
    const std::wstring lastBeforeFlush = console.Row(last);
    output.Flush();
    std::vector<std::wstring> shown;
    for (SHORT y = 0; y <= last; ++y) shown.push_back(console.Row(y));
    const COORD cursor = console.Cursor();

    EXPECT_EQ(firstBeforeFlush, lines[0]);  // written out when the buffer was full
    EXPECT_EQ(lastBeforeFlush, L"");        // still in the buffer
    EXPECT_EQ(shown, lines);
    EXPECT_EQ(cursor.X, 0);
    EXPECT_EQ(cursor.Y, last + 1);
}

// A directory of the test's own in the temporary directory, removed with
// everything in it at the end.
class TempDirectory {
public:
    TempDirectory() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        m_path = std::wstring(temp, length) + L"kadrix-console-" + std::to_wstring(GetCurrentProcessId());
        Remove(m_path);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempDirectory() { Remove(m_path); }
    const std::wstring& Path() const { return m_path; }

    void Directory(const std::wstring& name) const { CreateDirectoryW((m_path + L'\\' + name).c_str(), nullptr); }
    void File(const std::wstring& name, const std::string& bytes) const {
        const HANDLE file = CreateFileW((m_path + L'\\' + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    // The file's bytes; "(none)" when it cannot be opened.
    std::string Read(const std::wstring& name) const {
        const HANDLE file = CreateFileW((m_path + L'\\' + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "(none)";
        char bytes[256];
        DWORD read = 0;
        ReadFile(file, bytes, sizeof bytes, &read, nullptr);
        CloseHandle(file);
        return std::string(bytes, read);
    }

private:
    static void Remove(const std::wstring& path) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring full = path + L'\\' + name;
                // The tree holds no link: the test makes every entry itself.
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    Remove(full);
                } else {
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
        RemoveDirectoryW(path.c_str());
    }

    std::wstring m_path;
};

// kadrix-cli.exe as Windows names it.
std::wstring ProgramPath() {
    std::wstring path = Widen(KADRIX_CLI);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path[0] == L'\\' ? L"Z:" + path : path;
}

// Runs kadrix-cli.exe in this console with these arguments, in this
// directory, its standard input from that file; returns its exit status.
DWORD RunInConsole(const std::wstring& arguments, const std::wstring& directory, const std::wstring& input) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE in = CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    // Both on the screen buffer that Console reads.
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    DWORD status = 0xDEAD;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(), &startup,
                       &process)) {
        if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 0xDEAD);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(in);
    return status;
}

std::wstring Question(const std::wstring& path, int paths) {
    return L"Bitte beachten Sie: ALLE Dateien im Verzeichnis \"" + path +
           L"\" werden umbenannt!\n\nMöchten Sie fortfahren?\n\nPfad: " + path + L"\nPfade: " +
           std::to_wstring(paths) + L"\nDateien: 1\n";
}

// The whole run as the console shows it: protocol, questions, progress line
// and status on one console, in the order written, each character as it is.
TEST(KadrixCliInAConsole, ShowsTheRunInItsExactCharacters) {
    const TempDirectory tree;
    tree.Directory(L"Łódź");
    tree.Directory(L"Łódź\\Ωμέγα");
    tree.File(L"Łódź\\写真.jpg", "first");
    tree.File(L"Łódź\\Ωμέγα\\😀.jpg", "second");
    tree.File(L"answers", "j\r\nj\r\n");
    const Console console;
    ASSERT_TRUE(console.Ready()) << "no console: this test runs on a terminal";

    const DWORD status = RunInConsole(L"-r --ask -N X --no-journal Łódź", tree.Path(), tree.Path() + L"\\answers");
    const std::wstring shown = console.Shown();

    const std::wstring sub = tree.Path() + L"\\Łódź\\Ωμέγα";
    const std::wstring tab(8, L' ');  // the console's tab stop
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(shown, Question(L"Łódź", 1) + L"\nPATH: Łódź\nSTART: 00000\n\n" + tab +
                         L"0000 - DONE:  写真.jpg -> X00000.jpg\n" + Question(sub, 0) + L"\nPATH: " + sub +
                         L"\nSTART: 00000\n\n" + tab + L"0000 - DONE:  😀.jpg -> X00000.jpg\n\n"
                         L"EXAMINED PATHS: 1\nRENAMABLE FILES: 2\nRENAMED FILES: 2\nSCAN COMPLETED!\n");
    EXPECT_EQ(tree.Read(L"Łódź\\X00000.jpg"), "first");
    EXPECT_EQ(tree.Read(L"Łódź\\Ωμέγα\\X00000.jpg"), "second");
}

}  // namespace
