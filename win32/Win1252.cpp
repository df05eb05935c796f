#include "Win1252.h"

#include <windows.h>

#include "Utf16.h"

std::string FromWindows1252(std::string_view bytes) {
    std::wstring wide(bytes.size(), L'\0');
    const int size = static_cast<int>(bytes.size());
    const int made = MultiByteToWideChar(1252, 0, bytes.data(), size, wide.data(), size);
    wide.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return Narrow(wide);
}

std::string ToWindows1252(std::string_view utf8) {
    std::wstring wide = Widen(utf8);
    // A character beyond the BMP is one character, one '?', not two.
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
        if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            wide.replace(i, 2, 1, L'?');
        }
    }
    const int size = static_cast<int>(wide.size());
    std::string out(wide.size(), '\0');
    // WC_NO_BEST_FIT_CHARS: unmappable characters become the default '?',
    // not a best-fit look-alike. Each UTF-16 unit gives at most one byte.
    const int written = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), size, "?", nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}
