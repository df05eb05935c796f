#include "Win32Directory.h"

#include <winternl.h>

#include <cstring>
#include <vector>

#include "Texts.h"
#include "Utf16.h"
#include "Win32LocalTime.h"
#include "Win32Path.h"
#include "Win32ReadFile.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

FileIdentity IdentityOf(std::uint32_t volumeSerial, std::uint64_t fileId) { return {volumeSerial, fileId, 0, 0}; }

bool IsDots(std::wstring_view name) { return name == L"." || name == L".."; }

// A name that cannot reach past its directory, name a stream of a file or
// make a lookup a pattern.
bool HasNoPathOrWildcard(const char* name) { return name[0] != '\0' && std::strpbrk(name, "\\/:*?") == nullptr; }

bool Information(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return ::GetFileInformationByHandle(handle, &information) != FALSE;
}

// The entry at a literal path itself, a link or junction at its end not
// followed unless asked.
Win32Handle OpenEntry(const std::wstring& path, bool followLink = false) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return Win32Handle(
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
}

// A directory opened for listing, relative to its parent's handle.
Win32Handle OpenRelative(HANDLE parent, const std::wstring& name) {
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<wchar_t*>(name.c_str());
    objectName.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, 0, parent, nullptr);
    IO_STATUS_BLOCK status;
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS result =
        ::NtOpenFile(&handle, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &status, kShareAll,
                     FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                         FILE_OPEN_REPARSE_POINT);
    return Win32Handle(result >= 0 ? handle : INVALID_HANDLE_VALUE);
}

// Moments of FILETIME (100 ns since 1601) as the engine keeps them.
WriteTime WriteTimeOf(const FILETIME& written) {
    const std::int64_t ticks = static_cast<std::int64_t>(Join(written.dwHighDateTime, written.dwLowDateTime));
    WriteTime time;
    time.seconds = ticks / kTicksPerSecond - kSecondsFrom1601To1970;
    time.nanosecond = static_cast<int>(ticks % kTicksPerSecond) * 100;
    time.local.nanosecond = time.nanosecond;
    time.localKnown = LocalTimeOf(written, time.local);
    if (!time.localKnown) time.local = CalendarTime{};
    return time;
}

}  // namespace

Win32Directory::Win32Directory(Win32Handle handle, const BY_HANDLE_FILE_INFORMATION& information,
                               std::string topPrefix, std::wstring literalPrefix, std::size_t prefixUnits)
    : m_handle(std::move(handle)),
      m_topPrefix(std::move(topPrefix)),
      m_literalPrefix(std::move(literalPrefix)),
      m_prefixUnits(prefixUnits),
      m_volumeSerial(information.dwVolumeSerialNumber),
      m_fileId(Join(information.nFileIndexHigh, information.nFileIndexLow)) {}

std::unique_ptr<Win32Directory> Win32Directory::OpenTop(std::string topPrefix, std::wstring literalPrefix) {
    Win32Handle handle(::CreateFileW(literalPrefix.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.IsOpen() || !Information(handle.Get(), information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return nullptr;
    }
    const std::size_t prefixUnits = Utf16Length(topPrefix);
    return std::make_unique<Win32Directory>(std::move(handle), information, std::move(topPrefix),
                                            std::move(literalPrefix), prefixUnits);
}

std::string_view Win32Directory::TopPathWithSeparator() const { return m_topPrefix; }

bool Win32Directory::List(const std::function<void(const DirEntry&)>& sink) {
    // 64 KB holds some hundreds of entries a call, and no more is asked of
    // the system at once (a network share takes no more).
    std::vector<unsigned char> buffer(64 * 1024);
    FILE_INFO_BY_HANDLE_CLASS infoClass = FileIdBothDirectoryRestartInfo;
    m_subdirectories.clear();
    m_listed = false;
    DirEntry entry;
    std::string name;
    for (;;) {
        if (!::GetFileInformationByHandleEx(m_handle.Get(), infoClass, buffer.data(),
                                            static_cast<DWORD>(buffer.size()))) {
            // A directory without even its dot entries (a drive's empty
            // root) has nothing to give at the first call.
            const DWORD error = ::GetLastError();
            m_listed = error == ERROR_NO_MORE_FILES ||
                       (infoClass == FileIdBothDirectoryRestartInfo && error == ERROR_FILE_NOT_FOUND);
            return m_listed;
        }
        infoClass = FileIdBothDirectoryInfo;
        for (std::size_t at = 0;;) {
            const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
            const std::wstring_view wideName(found->FileName, found->FileNameLength / sizeof(wchar_t));
            NarrowInto(wideName, name);
            const std::uint64_t fileId = static_cast<std::uint64_t>(found->FileId.QuadPart);
            entry.name = name;
            entry.isDirectory = (found->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.isDots = IsDots(wideName);
            // A junction or a symbolic link to a directory may lead out of the tree.
            entry.isLink = entry.isDirectory && (found->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // Wine lists a Unix FIFO as a plain file: its open refuses it (Win32ReadFile).
            entry.isSpecial = (found->FileAttributes & FILE_ATTRIBUTE_DEVICE) != 0;
            entry.identity = IdentityOf(m_volumeSerial, fileId);
            if (entry.isDirectory && !entry.isDots && !entry.isLink) m_subdirectories[name] = fileId;
            sink(entry);
            if (found->NextEntryOffset == 0) break;
            at += found->NextEntryOffset;
        }
    }
}

std::unique_ptr<IDirectory> Win32Directory::OpenSubdirectory(const std::string& name) {
    // Entered only as the directory the listing gave: what stands under its
    // name now may be a junction, a link or another directory. Without a
    // listing (the undo goes by the names its journal gives, and checks each
    // directory's identity itself) the entry's own attributes must show no
    // link.
    std::uint64_t listedId = 0;
    const std::wstring wideName = Widen(name);
    if (m_listed) {
        const auto listed = m_subdirectories.find(name);
        if (listed == m_subdirectories.end()) return nullptr;
        listedId = listed->second;
    } else {
        if (!HasNoPathOrWildcard(name.c_str())) return nullptr;
        const DWORD attributes = ::GetFileAttributesW((m_literalPrefix + wideName).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return nullptr;
    }
    Win32Handle handle = OpenRelative(m_handle.Get(), wideName);
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.IsOpen() || !Information(handle.Get(), information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (m_listed && (information.dwVolumeSerialNumber != m_volumeSerial ||
                      Join(information.nFileIndexHigh, information.nFileIndexLow) != listedId))) {
        return nullptr;
    }
    return std::make_unique<Win32Directory>(std::move(handle), information, std::string(),
                                            m_literalPrefix + wideName + L'\\', m_prefixUnits + wideName.size() + 1);
}

std::unique_ptr<IDirectory> Win32Directory::OpenParent() {
    // The literal prefix ends with a backslash; the parent's ends with the one before it.
    const std::size_t end = m_literalPrefix.size() - 1;
    const std::size_t parentEnd = m_literalPrefix.rfind(L'\\', end - 1);
    if (parentEnd == std::wstring::npos || !m_topPrefix.empty()) return nullptr;
    std::wstring parentPrefix = m_literalPrefix.substr(0, parentEnd + 1);
    Win32Handle handle(::CreateFileW(parentPrefix.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.IsOpen() || !Information(handle.Get(), information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return nullptr;
    }
    const std::size_t prefixUnits = m_prefixUnits - (end - parentEnd);
    return std::make_unique<Win32Directory>(std::move(handle), information, std::string(), std::move(parentPrefix),
                                            prefixUnits);
}

bool Win32Directory::Fits(std::string_view name) const { return m_prefixUnits + Utf16Length(name) <= kLongestPath; }

std::wstring Win32Directory::PathIn(const char* name) const { return m_literalPrefix + Widen(name); }

bool Win32Directory::Identify(const char* name, FileIdentity& identity) {
    if (!HasNoPathOrWildcard(name)) return false;
    const Win32Handle handle = OpenEntry(PathIn(name));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.IsOpen() || !Information(handle.Get(), information)) return false;
    identity = IdentityOf(information.dwVolumeSerialNumber, Join(information.nFileIndexHigh, information.nFileIndexLow));
    return true;
}

bool Win32Directory::IdentifyBySizeAndTimes(const char* name, FileIdentity& identity) {
    if (!HasNoPathOrWildcard(name)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(PathIn(name).c_str(), GetFileExInfoStandard, &data)) return false;
    identity = {Join(data.nFileSizeHigh, data.nFileSizeLow),
                Join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime),
                Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime), 0};
    return true;
}

FileIdentity Win32Directory::Identity() { return IdentityOf(m_volumeSerial, m_fileId); }

std::unique_ptr<IByteSource> Win32Directory::OpenToRead(const char* name) {
    if (!HasNoPathOrWildcard(name)) return nullptr;
    return Win32ReadFile::Open(PathIn(name));
}

bool Win32Directory::OutOfHandles() {
    const DWORD error = ::GetLastError();
    return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NO_SYSTEM_RESOURCES;
}

bool Win32Directory::LastWrite(const char* name, WriteTime& time) {
    if (!HasNoPathOrWildcard(name)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(PathIn(name).c_str(), GetFileExInfoStandard, &data)) return false;
    time = WriteTimeOf(data.ftLastWriteTime);
    return true;
}

bool Win32Directory::StillAtItsPath() {
    // The literal prefix without its backslash names the directory itself;
    // a drive's root keeps it.
    std::wstring path = m_literalPrefix;
    if (path.size() > 1 && path[path.size() - 2] != L':') path.pop_back();
    // The top may be a link the user named, and was opened through it; a
    // subdirectory was entered only as no link.
    const Win32Handle handle = OpenEntry(path, !m_topPrefix.empty());
    BY_HANDLE_FILE_INFORMATION information;
    return handle.IsOpen() && Information(handle.Get(), information) &&
           information.dwVolumeSerialNumber == m_volumeSerial &&
           Join(information.nFileIndexHigh, information.nFileIndexLow) == m_fileId;
}

RenameResult Win32Directory::Rename(const char* from, const char* to, std::string& reason) {
    return RenameThroughHandle(from, nullptr, to, reason);
}

RenameResult Win32Directory::RenameIdentified(const char* from, const FileIdentity& identity, const char* to,
                                              std::string& reason) {
    return RenameThroughHandle(from, &identity, to, reason);
}

RenameResult Win32Directory::RenameThroughHandle(const char* from, const FileIdentity* identity, const char* to,
                                                 std::string& reason) {
    if (!m_pathChecked) {
        if (!StillAtItsPath()) {
            reason = texts::kReasonDirectoryGone;
            return RenameResult::Failed;
        }
        m_pathChecked = true;
    }
    if (!HasNoPathOrWildcard(from) || !HasNoPathOrWildcard(to)) {
        reason = SystemMessage(ERROR_INVALID_NAME);
        return RenameResult::Failed;
    }
    // The entry itself, a link not followed, and only the file listed: two
    // names may lead to one file (under Wine, Linux names of bytes that are
    // no UTF-8 all list as U+FFFD).
    const Win32Handle file(::CreateFileW(PathIn(from).c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                                         nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen()) {
        reason = SystemMessage(::GetLastError());
        return RenameResult::Failed;
    }
    // The file id alone: the volume's serial costs Wine ten times the rest of
    // the check, and the file was reached by the directory's path, which led
    // to the listed directory, on its volume, before the first rename.
    if (identity != nullptr) {
        FILE_INTERNAL_INFORMATION internal;
        IO_STATUS_BLOCK status;
        const NTSTATUS result =
            ::NtQueryInformationFile(file.Get(), &status, &internal, sizeof internal, FileInternalInformation);
        if (result < 0) {
            reason = SystemMessage(::RtlNtStatusToDosError(result));
            return RenameResult::Failed;
        }
        if (IdentityOf(m_volumeSerial, static_cast<std::uint64_t>(internal.IndexNumber.QuadPart)) != *identity) {
            reason = texts::kReasonAnotherFile;
            return RenameResult::Failed;
        }
    }
    // By the directory's full path: Wine takes a plain name and no root
    // directory as relative to the current directory, and refuses a root
    // directory. The system's own form of the literal "\\?\" (and "\\.\")
    // is "\??\". Without ReplaceIfExists an existing target, whatever its
    // case, is refused.
    const std::wstring target = L"\\??\\" + m_literalPrefix.substr(4) + Widen(to);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
    if (::SetFileInformationByHandle(file.Get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
        return RenameResult::Done;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return RenameResult::TargetExists;
    reason = SystemMessage(error);
    return RenameResult::Failed;
}
