#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "Win32Path.h"

// Where a selection puts its choice: a path of at most MAX_PATH - 1 UTF-16
// code units, in UTF-8 (at most three bytes for each unit), and its zero.
constexpr std::size_t kSelectionBufferSize = 3 * kLongestPath + 1;
using SelectionBuffer = char[kSelectionBufferSize];

// The folder and file selection dialogs, in their Unicode forms. Every
// selection returns non-zero only when the user chose something; the choice
// then stands zero-terminated in the buffer, in UTF-8, at most MAX_PATH - 1
// UTF-16 code units long. A longer choice is refused with a message and the
// buffer is left as it was.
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
    BOOL GetFolderSelection(SelectionBuffer& buffer, HWND owner, const char* title, const char* initial);
    // filter: pairs of a description and a pattern, each ended by a zero,
    // the list by another; null: the default filter of the mode. initial:
    // the folder shown first (mode 2) or the file name proposed (mode 3).
    BOOL GetFileSelection(SelectionBuffer& buffer, HWND owner, const char* title, const char* initial,
                          const char* filter, int mode);

private:
    bool m_bOleInitialized = false;
};

// Puts a chosen path into a selection buffer, zero-terminated. A choice that
// does not fit is refused with a message to the owner, and an empty one is
// no choice; in both cases the buffer is left as it was and FALSE returned.
BOOL StoreSelection(SelectionBuffer& buffer, HWND owner, const std::string& choice);
