#include "RenumberApp.h"

#include "RenumberDialog.h"

CRenumberApp theApp;

BOOL CRenumberApp::InitInstance() {
    CRenumberDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // However the dialog ended, the program ends.
    return FALSE;
}
