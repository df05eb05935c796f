#pragma once

#include "Dialog.h"
#include "resource.h"

// The About box of the system menu: icon, name and version, and OK.
class CAboutDialog : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };

    CAboutDialog();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP(CAboutDialog)
};
