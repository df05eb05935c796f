#include "Win32JournalFile.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "Win32Path.h"

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The lock's range: the whole file, however long it grows.
bool LockWhole(HANDLE handle, DWORD flags) {
    OVERLAPPED from{};
    return ::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from) != FALSE;
}

void UnlockWhole(HANDLE handle) {
    OVERLAPPED from{};
    ::UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &from);
}

}  // namespace

std::unique_ptr<Win32JournalFile> Win32JournalFile::Open(const std::string& path, int flags) {
    // A directory is not even opened (with _O_EXCL the open says it is taken).
    const std::wstring literal = LiteralPathOfTyped(path);
    if (literal.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const DWORD attributes = ::GetFileAttributesW(literal.c_str());
    if ((flags & _O_EXCL) == 0 && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return nullptr;
    }
    const int fd = _wopen(literal.c_str(), flags | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    const bool writer = (flags & (_O_WRONLY | _O_RDWR)) != 0;
    auto file = std::make_unique<Win32JournalFile>(fd, writer);  // closes fd on every way out
    // Only a file on disk: a device (NUL, CON) or a pipe reads and writes
    // nothing that lasts, or waits.
    const HANDLE handle = HandleOf(fd);
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EINVAL;
        return nullptr;
    }
    // Another writer, a run still going, keeps its journal. A file system
    // without locks still takes the journal, unlocked.
    if (writer && !LockWhole(handle, LOCKFILE_EXCLUSIVE_LOCK) && ::GetLastError() == ERROR_LOCK_VIOLATION) {
        errno = EBUSY;
        return nullptr;
    }
    return file;
}

bool Win32JournalFile::Empty() {
    return m_fd >= 0 && _chsize(m_fd, 0) == 0 && _lseek(m_fd, 0, SEEK_SET) == 0;
}

bool Win32JournalFile::Write(std::string_view text) {
    if (m_fd < 0) return false;
    // A file opened in binary to be read as it was is written as text.
    if (!m_text) {
        _setmode(m_fd, _O_TEXT);
        m_text = true;
    }
    while (!text.empty()) {
        const unsigned chunk = text.size() > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(text.size());
        const int written = _write(m_fd, text.data(), chunk);
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

long long Win32JournalFile::Read(char* buffer, std::size_t size) {
    if (m_fd < 0) return -1;
    return _read(m_fd, buffer, size > INT_MAX ? static_cast<unsigned>(INT_MAX) : static_cast<unsigned>(size));
}

bool Win32JournalFile::Close() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    // The lock goes with the handle.
    return _close(fd) == 0;
}

bool Win32JournalFile::InUse() {
    if (m_fd < 0 || m_writer) return false;
    // A shared lock is refused only while a writer holds its exclusive one.
    const HANDLE handle = HandleOf(m_fd);
    if (LockWhole(handle, 0)) {
        UnlockWhole(handle);
        return false;
    }
    return ::GetLastError() == ERROR_LOCK_VIOLATION;
}
