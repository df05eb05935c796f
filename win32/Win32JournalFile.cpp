#include "Win32JournalFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>

std::unique_ptr<IJournalFile> Win32JournalFile::Open(const std::string& path, int flags) {
    const int fd = _open(path.c_str(), flags | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    return std::make_unique<Win32JournalFile>(fd);
}

bool Win32JournalFile::Write(std::string_view text) {
    if (m_fd < 0) return false;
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
    return _close(fd) == 0;
}
