#pragma once

#include <windows.h>

#include <string>

#include "CmdTarget.h"
#include "Wnd.h"

// The Help command: F1 in a dialog sends it to the dialog, and a command no
// window handles goes on to the application.
#define ID_HELP 0xE146

// The one application object of the process. A dialog-based program does
// all its work in InitInstance, which returns FALSE to end the program.
class CWinApp : public CCmdTarget {
public:
    // Texts are UTF-8. Without a name the program's file name, less its
    // extension, is the title.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The three-dimensional look of the dialog controls. Windows draws its
    // controls so by itself; what is left to do is to register the common
    // controls, so that the dialogs take the version the program's manifest
    // asks for. TRUE when they are registered.
    BOOL Enable3dControls();

    // Opens the program's help file at its contents. Without a help file
    // nothing happens, where WinHelp would only report the missing file.
    void OnHelp();
    // Calls WinHelp with the program's help file, if that file exists.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    HINSTANCE m_hInstance = nullptr;
    // The command line after the program's own name and the blanks after it,
    // read as the system holds it (GetCommandLineW).
    const char* m_lpCmdLine = "";
    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr;
    // The program's path with the extension .hlp.
    const char* m_pszHelpFilePath = nullptr;

private:
    friend int AfxWinMain(HINSTANCE hInstance);

    std::string m_strAppName;
    std::string m_strHelpFilePath;
    std::string m_strCmdLine;
};

CWinApp* AfxGetApp();
// The application's main window, or null when there is none.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
// The title of the program's own message boxes.
const char* AfxGetAppName();

// The program's full path, and its file name without directory and extension.
std::string ProgramPath();
std::string ProgramTitle();

// What follows the program name on a command line: the name is skipped,
// quoted or not, then the blanks after it; the rest stands as it is. In
// UTF-8 no byte of another character reads as a blank or a quote.
const char* CommandLineTail(const char* commandLine);

// Runs the application object: called from WinMain.
int AfxWinMain(HINSTANCE hInstance);
