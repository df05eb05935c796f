#include "PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// NTFS compares names by their upper-cased form; the names it would hold
// apart only by case are ordered here by their bytes.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int CompareBytes(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
    const int order = std::memcmp(a, b, std::min(aLength, bLength));
    if (order != 0) return order;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

bool IsDots(const char* name, std::size_t length) {
    return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

}  // namespace

PosixFileSystem::~PosixFileSystem() { ForgetListedDirectory(); }

void PosixFileSystem::ForgetListedDirectory() {
    if (m_listedFd >= 0) close(m_listedFd);
    m_listedFd = -1;
    m_listedPrefix.clear();
}

bool PosixFileSystem::ListDirectory(const std::string& directory,
                                    const std::function<void(const DirEntry&)>& sink) {
    ForgetListedDirectory();
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr || !ReadEntries(fd)) {
        std::free(real);
        close(fd);
        return false;
    }
    m_listedFd = fd;
    m_listedPrefix = real;
    std::free(real);
    if (m_listedPrefix != "/") m_listedPrefix += '/';

    SortEntries();
    m_entry.fullPath.assign(m_listedPrefix);
    for (const Entry& e : m_entries) {
        m_entry.name.assign(m_names, e.offset, e.length);
        m_entry.fullPath.resize(m_listedPrefix.size());
        m_entry.fullPath.append(m_entry.name);
        m_entry.isDirectory = e.kind == Kind::Directory || e.kind == Kind::LinkToDirectory;
        m_entry.isLink = e.kind == Kind::LinkToDirectory || e.kind == Kind::Link;
        m_entry.isDots = IsDots(m_entry.name.data(), e.length);
        sink(m_entry);
    }
    return true;
}

bool PosixFileSystem::ReadEntries(int directoryFd) {
    m_names.clear();
    m_entries.clear();
    const int readFd = dup(directoryFd);
    if (readFd < 0) return false;
    DIR* dir = fdopendir(readFd);
    if (dir == nullptr) {
        close(readFd);
        return false;
    }
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* d = readdir(dir);
        if (d == nullptr) {
            readError = errno;
            break;
        }
        // Only the type of a link, or of an entry the file system leaves
        // untyped, costs a call; a link is looked through, never descended.
        Kind kind = d->d_type == DT_DIR ? Kind::Directory : Kind::File;
        struct stat st;
        if (d->d_type == DT_UNKNOWN && fstatat(directoryFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            kind = S_ISLNK(st.st_mode) ? Kind::Link : S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
        } else if (d->d_type == DT_LNK) {
            kind = Kind::Link;
        }
        if (kind == Kind::Link && fstatat(directoryFd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            kind = Kind::LinkToDirectory;
        }
        const std::size_t length = std::strlen(d->d_name);
        m_entries.push_back({static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint16_t>(length), kind});
        m_names.append(d->d_name, length);
    }
    // The folded names lie beside the names, so that sorting compares bytes.
    m_folded.resize(m_names.size());
    std::transform(m_names.begin(), m_names.end(), m_folded.begin(), UpperAscii);
    closedir(dir);
    // A listing cut short would number only part of the directory.
    return readError == 0;
}

void PosixFileSystem::SortEntries() {
    // The two dot entries come first, as Windows delivers them.
    auto dots = std::stable_partition(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return IsDots(m_names.data() + e.offset, e.length);
    });
    std::sort(m_entries.begin(), dots, [](const Entry& a, const Entry& b) { return a.length < b.length; });
    const char* names = m_names.data();
    const char* folded = m_folded.data();
    std::sort(dots, m_entries.end(), [names, folded](const Entry& a, const Entry& b) {
        const int order = CompareBytes(folded + a.offset, a.length, folded + b.offset, b.length);
        return order != 0 ? order < 0 : CompareBytes(names + a.offset, a.length, names + b.offset, b.length) < 0;
    });
}

bool PosixFileSystem::IsTaken(const std::string& fullPath) {
    struct stat st;
    if (lstat(fullPath.c_str(), &st) == 0) return true;
    // Only a name that surely is not there counts as free.
    return errno != ENOENT && errno != ENOTDIR;
}

bool PosixFileSystem::Identify(const std::string& fullPath, FileIdentity& identity) {
    struct stat st;
    if (lstat(fullPath.c_str(), &st) != 0) return false;
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), 0};
    return true;
}

const char* PosixFileSystem::NameInListedDirectory(const std::string& path) const {
    if (m_listedFd < 0 || path.size() <= m_listedPrefix.size() ||
        path.compare(0, m_listedPrefix.size(), m_listedPrefix) != 0) {
        return nullptr;
    }
    const char* name = path.c_str() + m_listedPrefix.size();
    return std::strchr(name, '/') == nullptr ? name : nullptr;
}

RenameResult PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    int fromDir = AT_FDCWD;
    int toDir = AT_FDCWD;
    const char* fromName = from.c_str();
    const char* toName = to.c_str();
    const char* fromInListed = NameInListedDirectory(from);
    const char* toInListed = NameInListedDirectory(to);
    if (fromInListed != nullptr && toInListed != nullptr) {
        fromDir = toDir = m_listedFd;
        fromName = fromInListed;
        toName = toInListed;
    }

    if (renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) return RenameResult::Done;
    if (errno == EEXIST) return RenameResult::TargetExists;
    if (errno != EINVAL && errno != ENOSYS) return RenameResult::Failed;

    // The file system refuses the flag: a new link cannot replace either.
    if (linkat(fromDir, fromName, toDir, toName, 0) != 0) {
        return errno == EEXIST ? RenameResult::TargetExists : RenameResult::Failed;
    }
    if (unlinkat(fromDir, fromName, 0) != 0) {
        // Leave the file under its old name only, as a failed rename would.
        unlinkat(toDir, toName, 0);
        return RenameResult::Failed;
    }
    return RenameResult::Done;
}
