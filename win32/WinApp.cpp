#include "WinApp.h"

#include <commctrl.h>

namespace {

CWinApp* g_app = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CWinApp::CWinApp(const char* appName) {
    m_strAppName = appName != nullptr ? appName : ProgramTitle();
    m_pszAppName = m_strAppName.c_str();
    m_strHelpFilePath = ProgramPath();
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
    if (::GetFileAttributesA(m_pszHelpFilePath) == INVALID_FILE_ATTRIBUTES) return;
    CWnd* mainWnd = AfxGetMainWnd();
    ::WinHelpA(mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr, m_pszHelpFilePath, nCmd, dwData);
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetResourceHandle() {
    return g_app != nullptr && g_app->m_hInstance != nullptr ? g_app->m_hInstance : ::GetModuleHandleA(nullptr);
}

const char* AfxGetAppName() {
    if (g_app != nullptr) return g_app->m_pszAppName;
    static const std::string title = ProgramTitle();
    return title.c_str();
}

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string ProgramTitle() {
    std::string name = ProgramPath();
    const std::size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

const char* CommandLineTail(const char* commandLine) {
    const char* p = commandLine != nullptr ? commandLine : "";
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !IsBlank(*p)) ++p;
    }
    while (IsBlank(*p)) ++p;
    return p;
}

int AfxWinMain(HINSTANCE hInstance) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = CommandLineTail(::GetCommandLineA());
    // A dialog-based program has no message loop: when InitInstance returns,
    // however its dialog ended, the program ends.
    app->InitInstance();
    return app->ExitInstance();
}
