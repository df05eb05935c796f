#include "StartPath.h"

std::string StartPathFromTail(std::string_view tail) {
    // Only a pair with no quote between them encloses the whole tail:
    // "C:\a" "C:\b" begins and ends with a quote, yet is two of them.
    const bool enclosed = tail.size() >= 2 && tail.front() == '"' && tail.back() == '"' &&
                          tail.substr(1, tail.size() - 2).find('"') == std::string_view::npos;
    if (enclosed) tail = tail.substr(1, tail.size() - 2);
    return std::string(tail);
}
