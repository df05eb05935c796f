#include "XelWndTool.h"

#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "WinApp.h"

namespace {

constexpr char kFolderTitle[] = "Choose the directory to scan:";
constexpr char kFolderOfFileTitle[] = "Choose a file in the directory to scan";
constexpr char kLogFileTitle[] = "Choose or name the log file";
constexpr char kAllFilesFilter[] = "All files (*.*)\0*.*\0";
constexpr char kLogFileFilter[] = "Log files (*.log)\0*.log\0All files (*.*)\0*.*\0";
constexpr char kTooLong[] = "The path chosen is longer than %d characters and cannot be used:\n\n";

// The file dialogs get room for any name the user may type, so that a long
// one reaches the length check instead of failing inside the dialog.
constexpr DWORD kDialogBufferSize = 32768;

int CALLBACK BrowseCallback(HWND hWnd, UINT message, LPARAM, LPARAM data) {
    const char* initial = reinterpret_cast<const char*>(data);
    if (message == BFFM_INITIALIZED && initial != nullptr && *initial != '\0') {
        ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, data);
    }
    return 0;
}

std::string ToAnsi(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size) - 1);
    return result;
}

// The folder part of a file's full path: without its last backslash, except
// for a drive root, which keeps it ("C:\").
std::string FolderOf(const char* file, WORD fileOffset) {
    std::string folder(file, std::strlen(file) < fileOffset ? std::strlen(file) : fileOffset);
    const bool driveRoot = folder.size() == 3 && folder[1] == ':';
    if (!driveRoot && folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

}  // namespace

CXelWndTool::CXelWndTool() {
    // The folder dialog in its resizable form needs OLE on this thread.
    m_bOleInitialized = SUCCEEDED(::OleInitialize(nullptr));
}

CXelWndTool::~CXelWndTool() {
    if (m_bOleInitialized) ::OleUninitialize();
}

BOOL CXelWndTool::GetFolderSelection(char (&buffer)[MAX_PATH], HWND owner, const char* title,
                                     const char* initial) {
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title != nullptr ? title : kFolderTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | (m_bOleInitialized ? BIF_NEWDIALOGSTYLE : 0);
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(initial);

    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&info);
    if (pidl == nullptr) return FALSE;
    // The wide name has no length limit, so a long path is seen as such.
    std::string choice;
    PWSTR name = nullptr;
    if (SUCCEEDED(::SHGetNameFromIDList(pidl, SIGDN_FILESYSPATH, &name))) {
        choice = ToAnsi(name);
        ::CoTaskMemFree(name);
    }
    ::CoTaskMemFree(pidl);
    return StoreSelection(buffer, owner, choice);
}

BOOL CXelWndTool::GetFileSelection(char (&buffer)[MAX_PATH], HWND owner, const char* title, const char* initial,
                                   const char* filter, int mode) {
    if (mode != kFolderOfFile && mode != kLogFile) return FALSE;
    std::vector<char> file(kDialogBufferSize, '\0');

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kDialogBufferSize;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;

    if (mode == kFolderOfFile) {
        ofn.lpstrTitle = title != nullptr ? title : kFolderOfFileTitle;
        ofn.lpstrFilter = filter != nullptr ? filter : kAllFilesFilter;
        ofn.lpstrInitialDir = initial != nullptr && *initial != '\0' ? initial : nullptr;
        ofn.Flags |= OFN_FILEMUSTEXIST;
        if (!::GetOpenFileNameA(&ofn)) return FALSE;
        return StoreSelection(buffer, owner, FolderOf(file.data(), ofn.nFileOffset));
    }

    // The log is appended to, so an existing file is no reason to warn.
    ofn.lpstrTitle = title != nullptr ? title : kLogFileTitle;
    ofn.lpstrFilter = filter != nullptr ? filter : kLogFileFilter;
    ofn.lpstrDefExt = "log";
    if (initial != nullptr) std::strncpy(file.data(), initial, kDialogBufferSize - 1);
    if (::GetSaveFileNameA(&ofn)) return StoreSelection(buffer, owner, file.data());
    // A proposed name the dialog cannot take (quotes, say) must not keep it
    // from opening: ask again without one.
    if (::CommDlgExtendedError() != FNERR_INVALIDFILENAME || file[0] == '\0') return FALSE;
    std::fill(file.begin(), file.end(), '\0');
    if (!::GetSaveFileNameA(&ofn)) return FALSE;
    return StoreSelection(buffer, owner, file.data());
}

BOOL StoreSelection(char (&buffer)[MAX_PATH], HWND owner, const std::string& choice) {
    if (choice.empty()) return FALSE;
    if (choice.size() > MAX_PATH - 1) {
        char intro[96];
        std::snprintf(intro, sizeof intro, kTooLong, MAX_PATH - 1);
        const std::string message = intro + choice;
        ::MessageBoxA(owner, message.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::memcpy(buffer, choice.c_str(), choice.size() + 1);
    return TRUE;
}
