#include "PosixJournalFile.h"

#include "PosixListedIdentity.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<PosixJournalFile> PosixJournalFile::Open(const std::string& path, int flags, int mode) {
    struct stat st;
    // What already is and is no regular file is not even opened: opening a
    // device can be an act of its own (a tape rewinds).
    if ((flags & O_EXCL) == 0 && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    // Without waiting, should the path have become a FIFO meanwhile; and never
    // as the controlling terminal.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return nullptr;
    const bool writer = (flags & O_ACCMODE) != O_RDONLY;
    auto file = std::make_unique<PosixJournalFile>(fd, writer, path);  // closes fd on every way out
    if (fstat(fd, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return nullptr;
    // Another writer, a run still going, keeps its journal. A file system
    // without locks still takes the journal, unlocked.
    if (writer && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return nullptr;
    return file;
}

bool PosixJournalFile::Empty() { return m_fd >= 0 && ftruncate(m_fd, 0) == 0 && lseek(m_fd, 0, SEEK_SET) == 0; }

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
    // The lock goes with the descriptor.
    return close(fd) == 0;
}

bool PosixJournalFile::InUse() {
    if (m_fd < 0 || m_writer) return false;
    // A shared lock is refused only while a writer holds its exclusive one.
    if (flock(m_fd, LOCK_SH | LOCK_NB) == 0) {
        flock(m_fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool PosixJournalFile::Identify(FileIdentity& identity) {
    if (m_fd < 0) return false;
    identity = ListedIdentityOf(m_path, m_fd);
    return identity.IsKnown();
}
