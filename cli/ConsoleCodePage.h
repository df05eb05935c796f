#pragma once

#include <windows.h>

// A console shows the bytes written to it in its output code page, by default
// the OEM one, in which the program's umlauts are other characters. For as
// long as this lives, the console shows them in codePage; without a console
// it does nothing. Bytes through a pipe or into a file are not touched by it.
class ConsoleOutputCodePage {
public:
    explicit ConsoleOutputCodePage(UINT codePage) : m_previous(GetConsoleOutputCP()) {
        // 0: no console to set.
        if (m_previous != 0 && m_previous != codePage) m_changed = SetConsoleOutputCP(codePage) != 0;
    }
    ~ConsoleOutputCodePage() {
        if (m_changed) SetConsoleOutputCP(m_previous);
    }
    ConsoleOutputCodePage(const ConsoleOutputCodePage&) = delete;
    ConsoleOutputCodePage& operator=(const ConsoleOutputCodePage&) = delete;

private:
    UINT m_previous;
    bool m_changed = false;
};
