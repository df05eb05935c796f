#include "ResourceString.h"

#include <vector>

#include "WinApp.h"

std::string LoadResourceString(UINT nID) {
    // LoadStringA cuts the text to the buffer without saying so: a text that
    // fills the buffer is read again with a larger one.
    for (std::size_t size = 256;; size *= 2) {
        std::vector<char> buffer(size);
        const int length = ::LoadStringA(AfxGetResourceHandle(), nID, buffer.data(), static_cast<int>(size));
        if (length <= 0) return {};
        if (static_cast<std::size_t>(length) < size - 1) return std::string(buffer.data(), length);
    }
}
