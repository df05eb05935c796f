#include "PosixJournalFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<IJournalFile> PosixJournalFile::Open(const std::string& path, int flags, int mode) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixJournalFile>(fd);
}

bool PosixJournalFile::Write(std::string_view text) {
    if (m_fd < 0) return false;
    while (!text.empty()) {
        const ssize_t written = write(m_fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

long long PosixJournalFile::Read(char* buffer, std::size_t size) {
    if (m_fd < 0) return -1;
    for (;;) {
        const ssize_t got = read(m_fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool PosixJournalFile::Close() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
}
