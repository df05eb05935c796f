#pragma once

#include <windows.h>

#include <string>

// String nID of the program's string table in the ANSI code page; empty when
// there is none.
std::string LoadResourceString(UINT nID);
