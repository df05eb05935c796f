#include "TempFolder.h"

#include <windows.h>

bool TempFolder::Exists(const std::string& name) const {
    return ::GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}
