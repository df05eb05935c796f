#pragma once

#include <windows.h>

#include <vector>

#include "RenumberApp.h"

// The application object of the test process: Kadrix's own, with its calls
// of the help program recorded instead of made.
class TestApp : public CRenumberApp {
public:
    struct HelpCall {
        DWORD_PTR data;
        UINT command;
    };

    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { helpCalls.push_back({dwData, nCmd}); }

    std::vector<HelpCall> helpCalls;
};

TestApp& TheTestApp();
