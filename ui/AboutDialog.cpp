/*
 * Leaves construction and data exchange to CDialog, with an empty message map.
 */
#include "AboutDialog.h"

// clang-format off
BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
END_MESSAGE_MAP()
// clang-format on

CAboutDialog::CAboutDialog() : CDialog(IDD) {}

void CAboutDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
