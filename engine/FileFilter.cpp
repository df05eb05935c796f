/*
 * Compares the whole base name with each reserved one, ignoring ASCII case.
 */
#include "FileFilter.h"


bool IsReservedBaseName(std::string_view baseName) {
    return EqualsIgnoringAsciiCase(baseName, "#rename") || EqualsIgnoringAsciiCase(baseName, "_INDEX") ||
           EqualsIgnoringAsciiCase(baseName, "_MAIN_INDEX");
}

