#include "RenumberApp.h"

#include "RenumberDialog.h"
#include "StartPath.h"

// clang-format off
BEGIN_MESSAGE_MAP(CRenumberApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

BOOL CRenumberApp::InitInstance() {
    Enable3dControls();

    CRenumberDialog dialog;
    m_pMainWnd = &dialog;
    dialog.StartWithPath(StartPathFromTail(m_lpCmdLine).c_str());
    // The dialog goes with this scope; nothing may find it afterwards.
    m_pMainWnd = nullptr;

    // However the dialog ended, the program ends: there is no message loop.
    return FALSE;
}
