#include <windows.h>

#include "RenumberApp.h"

// The one application object of the process.
CRenumberApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) { return AfxWinMain(hInstance); }
