#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "RenumberDialog.h"

// The main dialog run modally from its real template, with a test script
// executed inside its message loop once it is shown. Message boxes are
// recorded and answered from a queue instead of being shown.
class DialogHarness : public CRenumberDialog {
public:
    struct Box {
        std::string text;
        std::string caption;
        UINT type;
        int protocolLines = 0;  // in the list while the box was open
        int answer = 0;         // of a real box: the button it returned
    };

    // DoModal's result when the script left the dialog open.
    static constexpr INT_PTR kLeftOpen = 0x4B4F;

    // Runs the dialog with the script; returns DoModal's result.
    INT_PTR Run(const std::function<void(DialogHarness&)>& script);
    // The same through StartWithPath; returns its result.
    INT_PTR RunWithPath(const char* path, const std::function<void(DialogHarness&)>& script);

    // Window-message drivers.
    HWND Item(int id) const { return GetDlgItem(id); }
    // Texts are UTF-8 on this side of the drivers.
    void SetText(int id, const std::string& text);  // WM_SETTEXT: the edit notifies a change
    std::string Text(int id) const { return GetDlgItemText(id); }
    // The control's text as the window holds it, read without the layer.
    std::wstring WideText(int id) const;
    // Typed at the focus: a WM_CHAR for each UTF-16 code unit, as the
    // keyboard of a Unicode window sends them.
    void Type(const std::string& text);
    // Pasted at the focus from the clipboard, as Ctrl+V does.
    void Paste(const std::string& text);
    void Click(int id);                             // BM_CLICK: focus moves to the button first
    void Focus(int id) { ::SetFocus(Item(id)); }
    void PressKey(UINT key);                        // a key-down at the focus, through the dialog manager
    bool IsChecked(int id) const;
    int FocusId() const;
    bool IsOpen() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
    RECT WindowRect() const;
    std::vector<std::string> ProtocolLines() const;
    // Ends the script but leaves the dialog to the system's own modal loop,
    // which handles the input meanwhile; done is asked every 20 ms and may
    // act, and when it holds, or after the timeout, the dialog ends as a
    // script that left it open ends it.
    void LeaveToModalLoop(std::function<bool()> done, DWORD timeoutMs = 10000);

    std::vector<Box> boxes;
    // Answers to the boxes in order; when none is left a question gets IDNO.
    std::deque<int> answers;
    // Shows the boxes for real instead, still recording them.
    bool realBoxes = false;

protected:
    BOOL OnInitDialog() override;
    int ShowMessageBox(const char* text, const char* caption, UINT type) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    std::function<void(DialogHarness&)> m_script;
    std::function<bool()> m_modalLoopDone;
    ULONGLONG m_nModalLoopDeadline = 0;
};
