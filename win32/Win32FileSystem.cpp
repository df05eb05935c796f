#include "Win32FileSystem.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The directory the pattern lists, made absolute the way _fullpath does it, with
// neither the pattern's last part nor a trailing separator: a name then joins
// with exactly one backslash, and a listing of C:\ gives C:\name. False when
// the pattern does not fit the platform path limit.
bool ListedDirectory(const std::string& pattern, std::string& out) {
    char buffer[MAX_PATH];
    if (_fullpath(buffer, pattern.c_str(), sizeof buffer) == nullptr) return false;
    out.assign(buffer);
    const std::size_t lastSeparator = out.find_last_of('\\');
    out.resize(lastSeparator == std::string::npos ? 0 : lastSeparator);
    // _fullpath may keep a doubled separator, as after a UNC share's name.
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return true;
}

}  // namespace

namespace {

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

FileIdentity IdentityOf(const WIN32_FIND_DATAA& found) {
    return {Join(found.nFileSizeHigh, found.nFileSizeLow),
            Join(found.ftCreationTime.dwHighDateTime, found.ftCreationTime.dwLowDateTime),
            Join(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace

bool Win32FileSystem::ListDirectory(const std::string& directory,
                                    const std::function<void(const DirEntry&)>& sink) {
    const std::string pattern = directory + "\\*.*";
    // One entry for the whole listing: its strings keep their storage, and the
    // directory part of the full path is written once.
    DirEntry entry;
    if (!ListedDirectory(pattern, entry.fullPath)) return false;
    entry.fullPath.push_back('\\');
    const std::size_t nameStart = entry.fullPath.size();

    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        entry.name.assign(found.cFileName);
        entry.fullPath.resize(nameStart);
        entry.fullPath.append(entry.name);
        entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isDots = IsDots(found.cFileName);
        // A junction or a symbolic link to a directory may lead back up the tree.
        entry.isLink = entry.isDirectory && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.identity = IdentityOf(found);
        sink(entry);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return true;
}

bool Win32FileSystem::IsTaken(const std::string& fullPath) {
    // A wildcard would make the lookup a pattern; no existing name holds one.
    if (fullPath.find_first_of("*?") != std::string::npos) return false;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(fullPath.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

bool Win32FileSystem::Identify(const std::string& fullPath, FileIdentity& identity) {
    if (fullPath.find_first_of("*?") != std::string::npos) return false;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(fullPath.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    identity = IdentityOf(found);
    return true;
}

RenameResult Win32FileSystem::Rename(const std::string& from, const std::string& to) {
    // The runtime's rename never replaces an existing file.
    if (std::rename(from.c_str(), to.c_str()) == 0) return RenameResult::Done;
    return IsTaken(to) ? RenameResult::TargetExists : RenameResult::Failed;
}

void Win32FileSystem::NameKey(std::string_view name, std::string& key) const {
    // Names compare as the file system compares them: without regard to case,
    // for every letter of the ANSI code page (x00001.JPG is X00001.jpg, für is FÜR).
    key.assign(name);
    if (!key.empty()) CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
}
