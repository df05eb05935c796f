#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Answers the selection dialogs a test opens: every dialog window that
// becomes active on this thread, other than the one given, is handed once to
// the answer function while its own message loop runs.
class SelectionAnswerer {
public:
    using Answer = std::function<void(HWND dialog)>;

    SelectionAnswerer(HWND mainDialog, Answer answer);
    ~SelectionAnswerer();
    SelectionAnswerer(const SelectionAnswerer&) = delete;
    SelectionAnswerer& operator=(const SelectionAnswerer&) = delete;

    const std::vector<HWND>& Dialogs() const { return m_dialogs; }
    const std::vector<HWND>& Owners() const { return m_owners; }

    // Ends a dialog as its Cancel button does.
    static void Cancel(HWND dialog);
    // Ends a dialog or message box as its OK button does.
    static void Confirm(HWND dialog);
    // The text of a message box, in UTF-8, and as the box holds it.
    static std::string MessageText(HWND box);
    static std::wstring WideMessageText(HWND box);

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    void OnActivate(HWND window);

    HWND m_mainDialog;
    Answer m_answer;
    HHOOK m_hook = nullptr;
    std::vector<HWND> m_dialogs;
    std::vector<HWND> m_owners;
};
