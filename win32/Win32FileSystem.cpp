#include "Win32FileSystem.h"

#include <windows.h>
#include <winternl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Ascii.h"
#include "Utf16.h"
#include "Win1252.h"
#include "Win32Directory.h"
#include "Win32Handle.h"
#include "Win32LogFile.h"
#include "Win32Path.h"

// ntdll's, as the kernel's documentation names it; no user-mode header declares it.
extern "C" NTSYSAPI NTSTATUS NTAPI RtlUpcaseUnicodeString(PUNICODE_STRING destination, PCUNICODE_STRING source,
                                                          BOOLEAN allocate);

namespace {

// A run's top is refused when its full path and "\*.*" would pass the path
// limit, as when a run began by listing that pattern: the same tops are
// found as ever, though directories are listed through handles now.
constexpr std::size_t kListingPattern = 4;  // "\*.*"

// What the file system's lookup folds by: one unit after the other through
// the upcase table, which leaves surrogates as they are.
std::wstring UpperCasedUnits(const std::wstring& text) {
    std::wstring upper(text.size(), L'\0');
    // A UNICODE_STRING holds at most 32767 units.
    constexpr std::size_t kMostUnits = 32767;
    for (std::size_t at = 0; at < text.size(); at += kMostUnits) {
        const auto bytes = static_cast<USHORT>(std::min(text.size() - at, kMostUnits) * sizeof(wchar_t));
        UNICODE_STRING source{bytes, bytes, const_cast<wchar_t*>(text.data() + at)};
        UNICODE_STRING destination{0, bytes, upper.data() + at};
        ::RtlUpcaseUnicodeString(&destination, &source, FALSE);
    }
    return upper;
}

}  // namespace

std::unique_ptr<IDirectory> Win32FileSystem::OpenDirectory(const std::string& path) {
    // Made absolute as the pattern is, then cut back to the directory: "C:"
    // is the current directory of drive C, "C:\" its root.
    std::wstring full;
    if (!FullPathOf(path + "\\*.*", full)) return nullptr;
    const std::size_t lastSeparator = full.find_last_of(L'\\');
    full.resize(lastSeparator == std::wstring::npos ? 0 : lastSeparator);
    // The full path may keep a doubled separator, as after a UNC share's name.
    while (!full.empty() && full.back() == L'\\') full.pop_back();
    if (full.empty() || full.size() + kListingPattern > kLongestPath) return nullptr;
    return Win32Directory::OpenTop(Narrow(full) + '\\', LiteralPathOf(full) + L'\\');
}

std::unique_ptr<ILogFile> Win32FileSystem::OpenLog(const std::string& path) {
    const std::wstring literal = LiteralPathOfTyped(path);
    if (literal.empty()) return nullptr;
    // Shared for reading and writing as the runtime's fopen shares, not for
    // deleting: an open log cannot be renamed (see Win32LogFile::Identity).
    Win32Handle handle(::CreateFileW(literal.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a file on a disk: a device or a pipe would take the log elsewhere, or block.
    if (!handle.IsOpen() || ::GetFileType(handle.Get()) != FILE_TYPE_DISK) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_APPEND | _O_TEXT);
    if (fd < 0) return nullptr;
    handle.Release();  // the descriptor owns it now
    std::FILE* log = _fdopen(fd, "a");
    if (log == nullptr) {
        _close(fd);
        return nullptr;
    }
    return std::make_unique<Win32LogFile>(log);
}

void Win32FileSystem::NameKey(std::string_view name, std::string& key) const {
    // Names compare as NTFS compares them: each UTF-16 code unit upper-cased
    // on its own, by the system's own table ("č" is "Č", "ß" is not "SS"),
    // and a surrogate never: U+10400 and U+10428 are two names.
    if (IsAsciiText(name)) {
        key.assign(name);
        UpperCaseAsciiInPlace(key);
        return;
    }
    key = Narrow(UpperCasedUnits(Widen(name)));
}
