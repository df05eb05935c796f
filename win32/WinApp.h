#pragma once

#include <windows.h>

#include <string>

#include "Wnd.h"

// The one application object of the process. A dialog-based program does
// all its work in InitInstance, which returns FALSE to end the program.
class CWinApp {
public:
    // Without a name the program's file name, less its extension, is the title.
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    HINSTANCE m_hInstance = nullptr;
    // The command line after the program's own name and the blanks after it.
    const char* m_lpCmdLine = "";
    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr;

private:
    std::string m_strAppName;
};

CWinApp* AfxGetApp();
// The application's main window, or null when there is none.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
// The title of the program's own message boxes.
const char* AfxGetAppName();

// The program's file name without directory and extension.
std::string ProgramTitle();

// What follows the program name on a command line: the name is skipped,
// quoted or not, then the blanks after it; the rest stands as it is.
const char* CommandLineTail(const char* commandLine);

// Runs the application object: called from WinMain.
int AfxWinMain(HINSTANCE hInstance);
