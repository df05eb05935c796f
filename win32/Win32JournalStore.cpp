/*
 * Keeps journals as files in a Windows directory: finds the user's journal directory, makes
 * directories, lists the files in one, and opens or deletes single journals. Direct Win32 calls
 * get the literal UTF-16 form of each path, while opening goes through Win32JournalFile::Open,
 * where the C runtime flags decide what may be done with the file. Failure comes back as an empty,
 * false or null result, and two of the openers also tell one cause apart by errno.
 */
#include "Win32JournalStore.h"

#include "Win32JournalFile.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cerrno>

#include "Utf16.h"
#include "Win32Path.h"

namespace {

std::string LocalApplicationData() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    // The call gives 0 for a missing variable and the size it needs for one too long; both go on
    // to the shell's folder.
    if (length > 0 && length < MAX_PATH) return Narrow(buffer);
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return Narrow(buffer);
    }
    return {};
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(LiteralPathOfTyped(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string Win32JournalStore::UserDirectory() {
    const std::string base = LocalApplicationData();
    return base.empty() ? std::string() : base + "\\Kadrix\\journal";
}

bool Win32JournalStore::MakeDirectories(const std::string& path) {
    // Parents come before children: "C:\a\b" tries "C:", then "C:\a", then the whole path after
    // the loop. Starting at 1 skips a leading separator.
    for (std::size_t separator = path.find_first_of("\\/", 1); separator != std::string::npos;
         separator = path.find_first_of("\\/", separator + 1)) {
        ::CreateDirectoryW(LiteralPathOfTyped(path.substr(0, separator)).c_str(), nullptr);
    }
    ::CreateDirectoryW(LiteralPathOfTyped(path).c_str(), nullptr);
    // A directory already there makes CreateDirectoryW fail as well, so its results are ignored
    // and the outcome is looked up.
    return IsDirectory(path);
}

std::vector<std::string> Win32JournalStore::FileNames(const std::string& directory) {
    std::vector<std::string> names;
    const std::wstring literal = LiteralPathOfTyped(directory);
    // An empty path would turn the pattern into "\*", the root of the current drive.
    if (literal.empty()) return names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((literal + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(Narrow(found.cFileName));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

std::unique_ptr<IJournalFile> Win32JournalStore::CreateNew(const std::string& path, bool& taken) {
    std::unique_ptr<IJournalFile> file = Win32JournalFile::Open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT);
    // errno means something only after a failed open, so the null test comes first.
    taken = file == nullptr && errno == EEXIST;
    return file;
}

bool Win32JournalStore::RemovePath(const std::string& path) {
    return ::DeleteFileW(LiteralPathOfTyped(path).c_str()) != FALSE;
}

std::unique_ptr<IJournalFile> Win32JournalStore::OpenToRead(const std::string& path) {
    return Win32JournalFile::Open(path, _O_RDONLY | _O_BINARY);
}

std::unique_ptr<IJournalFile> Win32JournalStore::OpenToUndo(const std::string& path, bool& inUse) {
    // Read in binary, appended to as text; without _O_CREAT: a journal gone
    // is not made anew.
    std::unique_ptr<IJournalFile> file = Win32JournalFile::Open(path, _O_RDWR | _O_APPEND | _O_BINARY);
    inUse = file == nullptr && errno == EBUSY;
    return file;
}

std::unique_ptr<IReplaceableJournalFile> Win32JournalStore::OpenToReplace(const std::string& path) {
    // Without _O_TRUNC, opening does not ask for the old contents to be dropped.
    return Win32JournalFile::Open(path, _O_RDWR | _O_CREAT | _O_BINARY);
}
