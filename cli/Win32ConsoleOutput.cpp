#include "Win32ConsoleOutput.h"

#include <algorithm>

#include "Utf16.h"

namespace {

// Units per WriteConsoleW: older consoles refuse calls much larger than this.
constexpr std::size_t kUnitsPerCall = 8192;


}  // namespace

Win32ConsoleOutput::Win32ConsoleOutput(HANDLE console) : m_console(console) { m_buffer.reserve(kBufferBytes); }

Win32ConsoleOutput::~Win32ConsoleOutput() { Flush(); }

bool Win32ConsoleOutput::IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool Win32ConsoleOutput::Write(std::string_view text) {
    // Text is taken in whole pieces, so that no UTF-8 sequence is split
    // between two writes out.
    if (m_buffer.size() + text.size() > kBufferBytes && !Flush()) return false;
    Append(text);
    return m_buffer.size() <= kBufferBytes || Flush();
}

void Win32ConsoleOutput::Append(std::string_view text) {
    for (std::size_t lineEnd; (lineEnd = text.find('\n')) != std::string_view::npos; text.remove_prefix(lineEnd + 1)) {
        m_buffer.append(text.substr(0, lineEnd)).append("\r\n");
    }
    m_buffer.append(text);
}

bool Win32ConsoleOutput::Flush() {
    if (m_buffer.empty()) return m_error == 0;
    const std::wstring text = Widen(m_buffer);
    m_buffer.clear();
    return WriteOut(text);
}

bool Win32ConsoleOutput::WriteOut(std::wstring_view text) {
    while (!text.empty()) {
        std::size_t units = std::min(text.size(), kUnitsPerCall);
        // A character of two units goes in one call.
        if (units < text.size() && IS_HIGH_SURROGATE(text[units - 1])) --units;
        DWORD written = 0;
        if (!WriteConsoleW(m_console, text.data(), static_cast<DWORD>(units), &written, nullptr) || written == 0) {
            m_error = EIO;
            return false;
        }
        text.remove_prefix(std::min<std::size_t>(written, units));
    }
    return true;
}
