#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "TextOutput.h"

// A console of Windows as standard output or standard error. It takes
// characters, not bytes: the text goes to it in UTF-16 with WriteConsoleW,
// so it shows exactly whatever the console's code page. Line breaks become
// CR LF, as the C runtime writes them to a pipe or a file.
class Win32ConsoleOutput : public ITextOutput {
public:
    // What the buffer holds before it is written out: far more than one
    // batch of the protocol (ConsoleHost), so that only Flush writes a batch.
    static constexpr std::size_t kBufferBytes = 1 << 16;

    explicit Win32ConsoleOutput(HANDLE console);
    ~Win32ConsoleOutput() override;
    Win32ConsoleOutput(const Win32ConsoleOutput&) = delete;
    Win32ConsoleOutput& operator=(const Win32ConsoleOutput&) = delete;

    bool Write(std::string_view text) override;
    bool Flush() override;
    int Error() const override { return m_error; }

    // Whether this handle is a console, which only a console's own
    // functions write to characters (on a pipe, WriteConsoleW fails).
    static bool IsConsole(HANDLE handle);

private:
    void Append(std::string_view text);
    bool WriteOut(std::wstring_view text);

    HANDLE m_console;
    std::string m_buffer;  // UTF-8, line breaks already CR LF
    int m_error = 0;
};
