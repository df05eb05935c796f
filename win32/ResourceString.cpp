#include "ResourceString.h"

#include "Utf16.h"
#include "WinApp.h"

std::string LoadResourceString(UINT nID) {
    // With no buffer, LoadStringW hands out the string where the resource
    // holds it, with its whole length, so nothing is cut.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return {};
    return Narrow(std::wstring_view(text, static_cast<std::size_t>(length)));
}
