#pragma once

#include <cstddef>
#include <string_view>

#include "Ascii.h"

// Which entries of a listing the scan looks at: never those with a reserved
// base name, and of the files those whose extension passes the filter.

// The reserved base names; letters a to z fold.
bool IsReservedBaseName(std::string_view baseName);
// The key is the upper-cased extension and a bar, found anywhere in the
// upper-cased filter. A file without extension would have the key "|", which
// every filter with a bar holds: it passes only a filter that names the empty
// extension, an entry of nothing before its bar. Asked for every listed file.
inline bool PassesFilter(std::string_view extension, std::string_view upperFilter) {
    if (extension.empty()) {
        return (!upperFilter.empty() && upperFilter.front() == '|') || upperFilter.find("||") != upperFilter.npos;
    }
    const std::size_t keyLength = extension.size() + 1;
    for (std::size_t at = 0; at + keyLength <= upperFilter.size(); ++at) {
        std::size_t i = 0;
        while (i < extension.size() && UpperAscii(extension[i]) == upperFilter[at + i]) ++i;
        if (i == extension.size() && upperFilter[at + i] == '|') return true;
    }
    return false;
}
