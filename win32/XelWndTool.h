#pragma once

#include <windows.h>

#include <string>

// The folder and file selection dialogs. Every selection returns non-zero
// only when the user chose something; the choice then stands zero-terminated
// in the buffer, at most MAX_PATH - 1 characters. A longer choice is refused
// with a message and the buffer is left as it was.
class CXelWndTool {
public:
    enum SelectionMode {
        kFolderOfFile = 2,  // pick a file; the folder it lies in is returned
        kLogFile = 3,       // choose or name a file to append to
    };

    CXelWndTool();
    ~CXelWndTool();
    CXelWndTool(const CXelWndTool&) = delete;
    CXelWndTool& operator=(const CXelWndTool&) = delete;

    // title null: the default title. initial: the folder shown first.
    BOOL GetFolderSelection(char (&buffer)[MAX_PATH], HWND owner, const char* title, const char* initial);
    // filter null: the default filter of the mode. initial: the folder shown
    // first (mode 2) or the file name proposed (mode 3).
    BOOL GetFileSelection(char (&buffer)[MAX_PATH], HWND owner, const char* title, const char* initial,
                          const char* filter, int mode);

private:
    bool m_bOleInitialized = false;
};

// Puts a chosen path into a selection buffer, zero-terminated. A choice that
// does not fit is refused with a message to the owner, and an empty one is
// no choice; in both cases the buffer is left as it was and FALSE returned.
BOOL StoreSelection(char (&buffer)[MAX_PATH], HWND owner, const std::string& choice);
