#pragma once

#include <windows.h>

#include <string>

// String nID of the program's string table, in UTF-8; empty when there is none.
std::string LoadResourceString(UINT nID);
