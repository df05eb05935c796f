#include "XelWndTool.h"

#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "Utf16.h"
#include "WinApp.h"
#include "Wnd.h"

namespace {

constexpr char kFolderTitle[] = "Choose the directory to scan:";
constexpr char kFolderOfFileTitle[] = "Choose a file in the directory to scan";
constexpr char kLogFileTitle[] = "Choose or name the log file";
constexpr wchar_t kAllFilesFilter[] = L"All files (*.*)\0*.*\0";
constexpr wchar_t kLogFileFilter[] = L"Log files (*.log)\0*.log\0All files (*.*)\0*.*\0";
constexpr char kTooLong[] = "The path chosen is longer than %d characters and cannot be used:\n\n";

// The file dialogs get room for any name the user may type, so that a long
// one reaches the length check instead of failing inside the dialog.
constexpr DWORD kDialogBufferSize = 32768;

// The folder the folder dialog opens at, and whether its selection moved.
struct FolderDialogStart {
    std::wstring folder;
    bool selectionChanged = false;
};

// Wine finds the folder by comparing the item IDs along its path with those
// in its tree byte for byte, and a folder's ID holds its last access time.
// Its own lookup of the path reads the folders on it, renewing that time for
// one not read since it changed or for a day (Linux's default), so that the
// first attempt may match nothing and select nothing; the second finds the
// times settled. Windows selects the folder at the first.
void SelectStartFolder(HWND dialog, FolderDialogStart& start) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        start.selectionChanged = false;
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start.folder.c_str()));
        if (start.selectionChanged) return;
    }
}

int CALLBACK BrowseCallback(HWND hWnd, UINT message, LPARAM, LPARAM data) {
    auto* start = reinterpret_cast<FolderDialogStart*>(data);
    if (message == BFFM_SELCHANGED) start->selectionChanged = true;
    if (message == BFFM_INITIALIZED && !start->folder.empty()) SelectStartFolder(hWnd, *start);
    return 0;
}

// A filter list (descriptions and patterns, each ended by a zero, the list
// by another) in UTF-16, with its zeros.
std::wstring WidenFilter(const char* filter) {
    const char* end = filter;
    while (*end != '\0') end += std::strlen(end) + 1;
    return Widen(std::string_view(filter, static_cast<std::size_t>(end - filter) + 1));
}

// The folder part of a file's full path: without its last backslash, except
// for a drive root, which keeps it ("C:\").
std::wstring FolderOf(const wchar_t* file, WORD fileOffset) {
    const std::size_t length = std::wcslen(file);
    std::wstring folder(file, length < fileOffset ? length : fileOffset);
    const bool driveRoot = folder.size() == 3 && folder[1] == L':';
    if (!driveRoot && folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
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

BOOL CXelWndTool::GetFolderSelection(SelectionBuffer& buffer, HWND owner, const char* title, const char* initial) {
    const std::wstring titleText = Widen(title != nullptr ? title : kFolderTitle);
    FolderDialogStart start;
    start.folder = Widen(initial != nullptr ? initial : "");
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = titleText.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | (m_bOleInitialized ? BIF_NEWDIALOGSTYLE : 0);
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&start);

    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&info);
    if (pidl == nullptr) return FALSE;
    // The name has no length limit, so a long path is seen as such.
    std::string choice;
    PWSTR name = nullptr;
    if (SUCCEEDED(::SHGetNameFromIDList(pidl, SIGDN_FILESYSPATH, &name))) {
        choice = Narrow(name);
        ::CoTaskMemFree(name);
    }
    ::CoTaskMemFree(pidl);
    return StoreSelection(buffer, owner, choice);
}

BOOL CXelWndTool::GetFileSelection(SelectionBuffer& buffer, HWND owner, const char* title, const char* initial,
                                   const char* filter, int mode) {
    if (mode != kFolderOfFile && mode != kLogFile) return FALSE;
    std::vector<wchar_t> file(kDialogBufferSize, L'\0');
    const std::wstring ownFilter = filter != nullptr ? WidenFilter(filter) : std::wstring();
    const std::wstring titleText =
        Widen(title != nullptr ? title : mode == kFolderOfFile ? kFolderOfFileTitle : kLogFileTitle);
    const std::wstring initialText = Widen(initial != nullptr ? initial : "");

    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kDialogBufferSize;
    ofn.lpstrTitle = titleText.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;

    if (mode == kFolderOfFile) {
        ofn.lpstrFilter = filter != nullptr ? ownFilter.c_str() : kAllFilesFilter;
        ofn.lpstrInitialDir = initialText.empty() ? nullptr : initialText.c_str();
        ofn.Flags |= OFN_FILEMUSTEXIST;
        if (!::GetOpenFileNameW(&ofn)) return FALSE;
        return StoreSelection(buffer, owner, Narrow(FolderOf(file.data(), ofn.nFileOffset)));
    }

    // The log is appended to, so an existing file is no reason to warn.
    ofn.lpstrFilter = filter != nullptr ? ownFilter.c_str() : kLogFileFilter;
    ofn.lpstrDefExt = L"log";
    initialText.copy(file.data(), kDialogBufferSize - 1);
    if (::GetSaveFileNameW(&ofn)) return StoreSelection(buffer, owner, Narrow(file.data()));
    // A proposed name the dialog cannot take (quotes, say) must not keep it
    // from opening: ask again without one.
    if (::CommDlgExtendedError() != FNERR_INVALIDFILENAME || file[0] == L'\0') return FALSE;
    std::fill(file.begin(), file.end(), L'\0');
    if (!::GetSaveFileNameW(&ofn)) return FALSE;
    return StoreSelection(buffer, owner, Narrow(file.data()));
}

BOOL StoreSelection(SelectionBuffer& buffer, HWND owner, const std::string& choice) {
    if (choice.empty()) return FALSE;
    // Counted as the system counts a path: in UTF-16 code units.
    if (Utf16Length(choice) > kLongestPath) {
        char intro[96];
        std::snprintf(intro, sizeof intro, kTooLong, static_cast<int>(kLongestPath));
        MessageBoxString(owner, intro + choice, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A UTF-16 code unit takes at most three bytes in UTF-8: it fits.
    std::memcpy(buffer, choice.c_str(), choice.size() + 1);
    return TRUE;
}
