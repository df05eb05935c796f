#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "MessageMap.h"
#include "Wnd.h"

// A dialog run modally from a resource template. Messages reach the virtual
// handlers and the derived class's message map; UpdateData moves the bound
// members to and from the controls through DoDataExchange.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override = default;

    // Runs the dialog until EndDialog; returns its result, -1 when the
    // template cannot be loaded. A template at position 0, 0 is centred.
    // Without a parent the dialog is owned by the application's main window,
    // which stays disabled meanwhile.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // TRUE: the controls into the members, stopping at the first failing
    // field; FALSE: the members into the controls. Control notifications are
    // not dispatched meanwhile.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Handles the messages waiting for the thread as the modal loop would,
    // the dialog's keys and PreTranslateMessage included, and returns when
    // none is left. Lets work done inside a handler keep the window answering.
    void PumpWaitingMessages();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Writes the members to the controls; TRUE gives the focus to the first
    // control that takes it.
    virtual BOOL OnInitDialog();
    // Reads the members and ends with IDOK when they pass their checks.
    virtual void OnOK();
    virtual void OnCancel();

    // The end of every dialog's message map: OK and Cancel; F1 as the Help
    // command; a command that no map took goes on to the application.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Hands the message being handled on to the default processing.
    void Default() { m_bDefault = true; }
    // The title of the box that reports an exception from a handler; the
    // application's name unless the dialog names its own.
    virtual const char* FailureBoxTitle() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    // No exception leaves it into Windows: one from a handler ends the
    // handling of that message, which counts as handled, and is shown to the
    // user; the dialog goes on.
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The system's modal loop has no PreTranslateMessage: a message filter
    // hook of the thread, held while any dialog runs modally, hands each of
    // the loop's messages to the innermost modal dialog it is for.
    static LRESULT CALLBACK ModalMessageFilter(int code, WPARAM wParam, LPARAM lParam);
    static BOOL PreTranslateForModalDialogs(MSG* pMsg);
    static INT_PTR Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // what: the exception's what(), or null when it has none.
    static void ReportFailure(HWND hWnd, const char* what) noexcept;

    bool m_bCenter = false;  // the template asks for a centred window
    int m_nExchangeDepth = 0;
    bool m_bEnding = false;
    bool m_bDefault = false;
};
