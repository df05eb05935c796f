#pragma once

#include "MessageMap.h"
#include "WinApp.h"

// The process's application object: runs the main dialog with the directory
// of the command line (StartPathFromTail), and ends.
class CRenumberApp : public CWinApp {
public:
    // No name: the program's file name is its title.
    CRenumberApp() = default;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP(CRenumberApp)
};
