/*
 * Holds the process's one application pointer and the program's names, paths and start-up.
 * Constructing a CWinApp registers it in g_app, so it must exist before AfxWinMain, which fills in
 * the instance and command line and then runs InitInstance and ExitInstance. The free Afx
 * functions read the same pointer and have a fallback for when no application is registered.
 */
#include "WinApp.h"

#include <commctrl.h>

#include "Ascii.h"
#include "Utf16.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName) {
    m_strAppName = appName != nullptr ? appName : ProgramTitle();
    // The public pointers look into the private strings, so a string must not change without its
    // pointer being set again.
    m_pszAppName = m_strAppName.c_str();
    m_strHelpFilePath = ProgramPath();
    // Searching for separators too keeps a dot in a directory name from counting: "C:\my.dir\prog"
    // stops at the backslash and only gains ".hlp".
    const std::size_t dot = m_strHelpFilePath.find_last_of(".\\/:");
    if (dot != std::string::npos && m_strHelpFilePath[dot] == '.') m_strHelpFilePath.erase(dot);
    m_strHelpFilePath += ".hlp";
    m_pszHelpFilePath = m_strHelpFilePath.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::Enable3dControls() {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    return ::InitCommonControlsEx(&controls);
}

void CWinApp::OnHelp() { WinHelp(0, HELP_FINDER); }

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    const std::wstring helpFile = Widen(m_pszHelpFilePath);
    if (::GetFileAttributesW(helpFile.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    CWnd* mainWnd = AfxGetMainWnd();
    ::WinHelpW(mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr, helpFile.c_str(), nCmd, dwData);
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetResourceHandle() {
    return g_app != nullptr && g_app->m_hInstance != nullptr ? g_app->m_hInstance : ::GetModuleHandleW(nullptr);
}

const char* AfxGetAppName() {
    if (g_app != nullptr) return g_app->m_pszAppName;
    // Static, so that the returned pointer stays valid after the call.
    static const std::string title = ProgramTitle();
    return title.c_str();
}

std::string ProgramPath() {
    // A buffer that the path fills may have cut it: try a larger one.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, &path[0], size);
        if (length == 0) return {};
        // A length equal to the size means the path was cut.
        if (length < size) return Narrow(std::wstring_view(path.data(), length));
    }
    return {};
}

std::string ProgramTitle() {
    std::string name = ProgramPath();
    const std::size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot at the very front is kept, or ".tool" would become an empty title.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

const char* CommandLineTail(const char* commandLine) {
    const char* p = commandLine != nullptr ? commandLine : "";
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
        // Without a closing quote the scan has stopped at the end and the tail is empty. For "C:\A
        // B\p.exe" in quotes followed by /x y, the tail is /x y.
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !IsAsciiBlank(*p)) ++p;
    }
    while (IsAsciiBlank(*p)) ++p;
    return p;
}

int AfxWinMain(HINSTANCE hInstance) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->m_hInstance = hInstance;
    // The tail points into a temporary string, so it is copied within this statement.
    app->m_strCmdLine = CommandLineTail(Narrow(::GetCommandLineW()).c_str());
    app->m_lpCmdLine = app->m_strCmdLine.c_str();
    // A dialog-based program has no message loop: when InitInstance returns,
    // however its dialog ended, the program ends.
    app->InitInstance();
    return app->ExitInstance();
}
