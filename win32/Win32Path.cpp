/*
 * Turns typed UTF-8 paths into full and then literal UTF-16 ones, and error codes into UTF-8 text.
 * A path that cannot be made full ends as an empty string, which callers can test for.
 */
#include "Win32Path.h"

#include <windows.h>

#include "Utf16.h"

bool FullPathOf(std::string_view typed, std::wstring& full) {
    const std::wstring wide = Widen(typed);
    if (wide.empty()) return false;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return false;
        // On success the length leaves out the zero, so a path that fits is always shorter than
        // the buffer.
        if (length < buffer.size()) {
            buffer.resize(length);
            full = std::move(buffer);
            return true;
        }
        buffer.resize(length);  // too small: length counts the zero then
    }
}

std::wstring LiteralPathOf(const std::wstring& full) {
    // Tested before the share form, since these prefixes begin with two backslashes too.
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring LiteralPathOfTyped(std::string_view typed) {
    std::wstring full;
    return FullPathOf(typed, full) ? LiteralPathOf(full) : std::wstring();
}

std::string SystemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A code the system has no text for still gives a message, such as "Error 12345".
    std::wstring message = length > 0 ? std::wstring(text, length) : L"Error " + std::to_wstring(error);
    if (text != nullptr) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return Narrow(message);
}
