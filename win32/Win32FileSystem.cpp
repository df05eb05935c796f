#include "Win32FileSystem.h"

#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Longest full path or file name, the platform path limit less its zero.
constexpr std::size_t kLongestPath = MAX_PATH - 1;

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

FileIdentity IdentityOf(const WIN32_FIND_DATAA& found) {
    return {Join(found.nFileSizeHigh, found.nFileSizeLow),
            Join(found.ftCreationTime.dwHighDateTime, found.ftCreationTime.dwLowDateTime),
            Join(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime)};
}

// The entry at a full path, as a listing would find it.
bool Find(const std::string& fullPath, WIN32_FIND_DATAA& found) {
    // A wildcard would make the lookup a pattern; no existing name holds one.
    if (fullPath.find_first_of("*?") != std::string::npos) return false;
    HANDLE find = FindFirstFileA(fullPath.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

bool Exists(const std::string& fullPath) {
    WIN32_FIND_DATAA found;
    return Find(fullPath, found);
}

// The directory the pattern lists, made absolute the way _fullpath does it,
// with neither the pattern's last part nor a trailing separator. False when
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

RenameResult RenameNoReplace(const std::string& from, const std::string& to, std::string& reason) {
    // The runtime's rename never replaces an existing file.
    if (std::rename(from.c_str(), to.c_str()) == 0) return RenameResult::Done;
    const int error = errno;
    if (Exists(to)) return RenameResult::TargetExists;
    reason = std::strerror(error);
    return RenameResult::Failed;
}

// Goes by its path: every call names the directory by the path it was
// opened by, so a directory renamed or replaced meanwhile is not followed;
// what stands at the path then is what is listed and renamed in.
class Win32Directory : public IDirectory {
public:
    // pattern: what FindFirstFileA lists; namePrefix: the listed directory's
    // absolute path and one backslash, so that a listing of C:\ gives C:\name.
    // Each keeps its own path for its calls (a path is bounded by MAX_PATH);
    // only the top's is the engine's.
    Win32Directory(std::string pattern, std::string namePrefix, bool isTop)
        : m_pattern(std::move(pattern)), m_namePrefix(std::move(namePrefix)), m_isTop(isTop) {}

    std::string_view TopNamePrefix() const override {
        return m_isTop ? std::string_view(m_namePrefix) : std::string_view();
    }

    bool List(const std::function<void(const DirEntry&)>& sink) override {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(m_pattern.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return false;
        DirEntry entry;
        do {
            entry.name = found.cFileName;
            entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.isDots = IsDots(found.cFileName);
            // A junction or a symbolic link to a directory may lead out of the tree.
            entry.isLink = entry.isDirectory && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            entry.identity = IdentityOf(found);
            sink(entry);
        } while (FindNextFileA(find, &found));
        FindClose(find);
        return true;
    }

    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        const std::string path = m_namePrefix + name;
        // Looked at again just before it is entered: it may have been replaced
        // by a junction or a link since its parent was listed.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return nullptr;
        }
        return std::make_unique<Win32Directory>(path + "\\*.*", path + '\\', false);
    }

    bool Fits(std::string_view name) const override { return m_namePrefix.size() + name.size() <= kLongestPath; }

    FileIdentity Identity() override {
        // The volume and the file index: a directory's times change with the renames in it.
        const std::string path = std::string(DirectoryPathOf(m_namePrefix));
        HANDLE handle = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return {};
        BY_HANDLE_FILE_INFORMATION information;
        const bool known = ::GetFileInformationByHandle(handle, &information) != FALSE;
        ::CloseHandle(handle);
        if (!known) return {};
        return {information.dwVolumeSerialNumber, Join(information.nFileIndexHigh, information.nFileIndexLow), 0, 0};
    }

    bool Identify(const char* name, FileIdentity& identity) override {
        WIN32_FIND_DATAA found;
        if (!Find(m_namePrefix + name, found)) return false;
        identity = IdentityOf(found);
        return true;
    }

    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        return RenameNoReplace(m_namePrefix + from, m_namePrefix + to, reason);
    }

private:
    std::string m_pattern;
    std::string m_namePrefix;
    bool m_isTop;
};

}  // namespace

std::unique_ptr<IDirectory> Win32FileSystem::OpenDirectory(const std::string& path) {
    std::string pattern = path + "\\*.*";
    std::string listed;
    if (!ListedDirectory(pattern, listed)) return nullptr;
    return std::make_unique<Win32Directory>(std::move(pattern), listed + '\\', true);
}

std::FILE* Win32FileSystem::OpenLog(const std::string& path, FileIdentity& identity) {
    // Only a file on a disk: a device or a pipe would take the log elsewhere, or block.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return nullptr;
    std::FILE* log = std::fopen(path.c_str(), "a");
    if (log == nullptr) return nullptr;
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(log)))) != FILE_TYPE_DISK) {
        std::fclose(log);
        return nullptr;
    }
    // An open log cannot be renamed here: the rename itself refuses it, so
    // its identity is not needed to spare it.
    identity = {};
    return log;
}

void Win32FileSystem::NameKey(std::string_view name, std::string& key) const {
    // Names compare as the file system compares them: without regard to case,
    // for every letter of the ANSI code page (x00001.JPG is X00001.jpg, für is FÜR).
    key.assign(name);
    if (!key.empty()) CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
}
