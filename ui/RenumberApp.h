#pragma once

#include "WinApp.h"

// The process's application object: runs the main dialog and ends.
class CRenumberApp : public CWinApp {
public:
    CRenumberApp() = default;

    BOOL InitInstance() override;
};
