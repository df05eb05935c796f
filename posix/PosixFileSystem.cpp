#include "PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "Ascii.h"
#include "PageCacheGuess.h"
#include "PosixListedIdentity.h"
#include "PosixLogFile.h"
#include "PosixOrderKey.h"

namespace {

// A FIFO, a device or a socket, as the listing types it.
bool IsSpecialType(unsigned char type) { return type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK; }

int CompareBytes(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
    const int order = std::memcmp(a, b, std::min(aLength, bLength));
    if (order != 0) return order;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

// Up to eight bytes as one number: names hold no zero byte, so a shorter name
// orders before the longer ones it begins.
std::uint64_t BigEndianWord(const char* bytes, std::size_t length) {
    unsigned char word[8] = {};
    // A copy of a known size is a single load.
    if (length >= sizeof word) {
        std::memcpy(word, bytes, sizeof word);
    } else {
        std::memcpy(word, bytes, length);
    }
    std::uint64_t value = 0;
    for (const unsigned char byte : word) value = (value << 8) | byte;
    return value;
}

bool IsDots(const char* name, std::size_t length) {
    return (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
}

std::uint64_t Nanoseconds(const statx_timestamp& t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + t.tv_nsec;
}

// Device and inode, and the birth time where the file system keeps one
// across a rename (birthKept); a file made later under a freed inode has a
// later birth. Without one, size and last-write time stand in (withContent),
// so that only the same content passes: directories' identities, files' on
// an overlay, and all in journals of version 3. Device and inode come from this one
// call in the run and the undo: an overlay may give its directories another
// device than their files.
bool IdentifyAt(int directoryFd, const char* name, int flags, bool birthKept, bool withContent,
                FileIdentity& identity) {
    struct statx st;
    if (statx(directoryFd, name, flags, STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME, &st) != 0) return false;
    identity = {};
    identity.first = makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.second = st.stx_ino;
    if (birthKept && (st.stx_mask & STATX_BTIME) != 0) {
        identity.third = Nanoseconds(st.stx_btime);
    } else if (withContent) {
        identity.third = Nanoseconds(st.stx_mtime);
        identity.fourth = st.stx_size;
    }
    return true;
}

// The fourth part of an identity by generation, which one by birth leaves zero.
constexpr std::uint64_t kByGeneration = 1;

// Device, inode and birth; a file without a birth is no file a record by
// birth names.
bool IdentifyByBirth(int directoryFd, const char* name, FileIdentity& identity) {
    struct statx st;
    if (statx(directoryFd, name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0) return false;
    const std::uint64_t birth = (st.stx_mask & STATX_BTIME) != 0 ? Nanoseconds(st.stx_btime) : UINT64_MAX;
    identity = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, std::max<std::uint64_t>(birth, 1), 0};
    return true;
}

// Device, inode and the file handle, which holds the inode's generation.
bool IdentifyByGeneration(int directoryFd, const char* name, FileIdentity& identity) {
    struct statx st;
    std::uint64_t generation;
    if (statx(directoryFd, name, AT_SYMLINK_NOFOLLOW, STATX_INO, &st) != 0 ||
        !HandleNumberOf(directoryFd, name, generation)) {
        return false;
    }
    identity = {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, generation, kByGeneration};
    return true;
}

// renameat2 without replacing; where the kernel or the file system refuses
// the flag, a new link, which cannot replace either, and an unlink.
RenameResult RenameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return RenameResult::Done;
    if (errno == EEXIST) return RenameResult::TargetExists;
    if (errno != EINVAL && errno != ENOSYS) return RenameResult::Failed;

    if (linkat(fromDir, from, toDir, to, 0) != 0) {
        return errno == EEXIST ? RenameResult::TargetExists : RenameResult::Failed;
    }
    if (unlinkat(fromDir, from, 0) != 0) {
        // Leave the file under its old name only, as a failed rename would.
        const int error = errno;
        unlinkat(toDir, to, 0);
        errno = error;
        return RenameResult::Failed;
    }
    return RenameResult::Done;
}

// The wall clock of the process's time zone at a moment; the nanoseconds
// are left as they were.
bool LocalTimeOf(time_t seconds, CalendarTime& local) {
    struct tm wall;
    if (localtime_r(&seconds, &wall) == nullptr) return false;
    local = {wall.tm_year + 1900, wall.tm_mon + 1, wall.tm_mday, wall.tm_hour,
             wall.tm_min,         wall.tm_sec,     local.nanosecond};
    return true;
}

// A regular file opened for reading, by its descriptor. Its first read asks
// not to wait for the disk (RWF_NOWAIT): whether that succeeds tells the
// directory's guess whether the files it reads are in the page cache.
class PosixFileBytes final : public IByteSource {
public:
    PosixFileBytes(int fd, std::uint64_t size, std::shared_ptr<PageCacheGuess> cache)
        : m_fd(fd), m_size(size), m_cache(std::move(cache)) {}
    ~PosixFileBytes() override { close(m_fd); }
    PosixFileBytes(const PosixFileBytes&) = delete;
    PosixFileBytes& operator=(const PosixFileBytes&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        ssize_t read;
        if (m_firstRead && size > 0) {
            m_firstRead = false;
            if (m_cache->CanTell()) {
                iovec into{buffer, size};
                do {
                    read = preadv2(m_fd, &into, 1, static_cast<off_t>(offset), RWF_NOWAIT);
                } while (read < 0 && errno == EINTR);
                if (read < 0 && errno != EAGAIN) {
                    if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) m_cache->CannotTell();
                } else {
                    // Some bytes only: the rest is not in the cache.
                    m_cache->Learn(read == static_cast<ssize_t>(size), m_hinted);
                    if (read > 0) return static_cast<std::size_t>(read);
                }
            }
        }
        do {
            read = pread(m_fd, buffer, size, static_cast<off_t>(offset));
        } while (read < 0 && errno == EINTR);
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    }
    std::uint64_t Size() const override { return m_size; }
    // The kernel reads them ahead while other files are read, when the
    // files are not in the page cache already.
    void WillRead(std::uint64_t offset, std::size_t size) override {
        if (!m_cache->ShouldHint()) return;
        posix_fadvise(m_fd, static_cast<off_t>(offset), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
        m_hinted = true;
    }
    bool LocalTimeAt(std::int64_t seconds, CalendarTime& local) const override {
        CalendarTime wall;
        if (!LocalTimeOf(static_cast<time_t>(seconds), wall)) return false;
        local = wall;
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_size;
    std::shared_ptr<PageCacheGuess> m_cache;
    bool m_firstRead = true;
    bool m_hinted = false;
};

// Holds the directory by its descriptor: whatever happens to the path it was
// reached by, its calls go to the directory it opened. It keeps no path: one
// per level of a deep tree would cost memory with the square of its depth.
class PosixDirectory : public IDirectory {
public:
    PosixDirectory(int fd, PosixFileSystem::Shared& shared) : m_fd(fd), m_shared(shared) {}
    ~PosixDirectory() override { close(m_fd); }
    PosixDirectory(const PosixDirectory&) = delete;
    PosixDirectory& operator=(const PosixDirectory&) = delete;

    std::string_view TopPathWithSeparator() const override { return {}; }

    bool List(const std::function<void(const DirEntry&)>& sink) override {
        m_listed = m_shared.listing.Read(m_fd, sink, m_listedSelf);
        if (m_listed && !m_proofKnown) {
            m_proof = m_shared.proofs.Of(m_fd, m_listedSelf.first);
            m_proofKnown = true;
        }
        return m_listed;
    }

    // Compared as listed on both sides: an exchanged directory, and a file
    // system mounted on the listed one, has another identity.
    bool IsListedAs(const FileIdentity& listed) const override { return m_listed && listed == m_listedSelf; }

    // Null too where the process has no descriptor left for it (EMFILE).
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        const int fd = openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<PosixDirectory>(fd, m_shared);
    }

    // A name has at most NAME_MAX bytes; a path, reached by descriptors, has no limit.
    bool Fits(std::string_view name) const override { return name.size() <= NAME_MAX; }

    bool Identify(const char* name, FileIdentity& identity) override {
        switch (Proof()) {
        case FileProof::Birth: return IdentifyByBirth(m_fd, name, identity);
        case FileProof::Generation: return IdentifyByGeneration(m_fd, name, identity);
        case FileProof::Content: break;
        }
        return IdentifyAt(m_fd, name, AT_SYMLINK_NOFOLLOW, false, true, identity);
    }

    // By birth, the listing's device and inode are the record: a file born
    // later is told by its birth when the undo asks.
    bool IdentifyListed(const char* name, const FileIdentity& listed, FileIdentity& identity) override {
        switch (Proof()) {
        case FileProof::Birth: identity = listed; return listed.IsKnown();
        case FileProof::Generation: {
            std::uint64_t generation;
            if (!HandleNumberOf(m_fd, name, generation)) return false;
            identity = {listed.first, listed.second, generation, kByGeneration};
            return true;
        }
        case FileProof::Content: break;
        }
        return Identify(name, identity);
    }

    bool IdentifyAsVersion3(const char* name, FileIdentity& identity) override {
        return IdentifyAt(m_fd, name, AT_SYMLINK_NOFOLLOW, BirthKept(), true, identity);
    }

    std::uint64_t BirthBound() override { return m_shared.births.Bound(); }

    // O_NONBLOCK: a FIFO opens without waiting for a writer, and is then
    // refused with every other file that is not a regular one. O_NOATIME:
    // reading a date leaves no trace, and costs no inode write; only a
    // file's owner may ask for it, so after a refusal the directory asks
    // no more.
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override {
        constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = openat(m_fd, name, kFlags | (m_noAtime ? O_NOATIME : 0));
        if (fd < 0 && errno == EPERM && m_noAtime) {
            m_noAtime = false;
            fd = openat(m_fd, name, kFlags);
        }
        if (fd < 0) return nullptr;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<PosixFileBytes>(fd, static_cast<std::uint64_t>(st.st_size), m_cache);
    }

    bool LastWrite(const char* name, WriteTime& time) override {
        struct stat st;
        if (fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        time.seconds = st.st_mtim.tv_sec;
        time.nanosecond = static_cast<int>(st.st_mtim.tv_nsec);
        // tmpfs keeps moments whose year no int holds (-1e17 s).
        time.local.nanosecond = time.nanosecond;
        time.localKnown = LocalTimeOf(st.st_mtim.tv_sec, time.local);
        if (!time.localKnown) time.local = CalendarTime{};
        return true;
    }

    FileIdentity Identity() override {
        // A directory's last write changes with every rename in it: only its birth counts.
        FileIdentity identity;
        return IdentifyAt(m_fd, "", AT_EMPTY_PATH, BirthKept(), false, identity) ? identity : FileIdentity();
    }

    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        m_shared.births.BeforeRename();
        const RenameResult result = RenameNoReplace(m_fd, from, m_fd, to);
        if (result == RenameResult::Failed) reason = std::strerror(errno);
        return result;
    }

    // ".." is never a link: it is the directory this one lies in now.
    std::unique_ptr<IDirectory> OpenParent() override {
        const int fd = openat(m_fd, "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<PosixDirectory>(fd, m_shared);
    }

    // A descriptor of its own as the probe: where none is left, the open failed for that.
    bool OutOfHandles() override {
        const int probe = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (probe >= 0) {
            close(probe);
            return false;
        }
        return errno == EMFILE || errno == ENFILE;
    }

private:
    // Not on an overlay: it copies a file of a lower layer up at its first
    // change, a rename too, and the copy is born anew; device, inode and
    // last write stay. Asked once.
    bool BirthKept() {
        if (m_birthKept < 0) {
            struct statfs fs;
            m_birthKept = fstatfs(m_fd, &fs) == 0 && fs.f_type == OVERLAYFS_SUPER_MAGIC ? 0 : 1;
        }
        return m_birthKept != 0;
    }

    // Decided with the listing; a directory the undo reaches without one asks here.
    FileProof Proof() {
        if (!m_proofKnown) {
            struct stat st;
            m_proof = fstat(m_fd, &st) == 0 ? m_shared.proofs.Of(m_fd, static_cast<std::uint64_t>(st.st_dev))
                                            : FileProof::Content;
            m_proofKnown = true;
        }
        return m_proof;
    }

    int m_fd;
    PosixFileSystem::Shared& m_shared;
    FileProof m_proof = FileProof::Content;
    bool m_proofKnown = false;
    int m_birthKept = -1;  // unknown until asked
    bool m_noAtime = true;  // until a file refuses it
    // Shared with the files it opened, which may outlive it.
    std::shared_ptr<PageCacheGuess> m_cache = std::make_shared<PageCacheGuess>();
    bool m_listed = false;  // its last listing succeeded
    FileIdentity m_listedSelf;  // as that listing gave it
};

// The top directory of a run, the only one that knows its full path.
class PosixTopDirectory final : public PosixDirectory {
public:
    PosixTopDirectory(int fd, std::string namePrefix, PosixFileSystem::Shared& shared)
        : PosixDirectory(fd, shared), m_namePrefix(std::move(namePrefix)) {}

    std::string_view TopPathWithSeparator() const override { return m_namePrefix; }

private:
    std::string m_namePrefix;
};

}  // namespace

PosixFileSystem::PosixFileSystem() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void PosixFileSystem::OrderKey(std::string_view name, std::string& key) const { PosixOrderKey(name, key); }

std::unique_ptr<IDirectory> PosixFileSystem::OpenDirectory(const std::string& path) {
    if (path.empty()) return nullptr;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The only path made absolute; every other is its parent's and a name.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        close(fd);
        return nullptr;
    }
    std::string prefix(real);
    std::free(real);
    if (prefix != "/") prefix += '/';
    return std::make_unique<PosixTopDirectory>(fd, std::move(prefix), m_shared);
}

std::unique_ptr<ILogFile> PosixFileSystem::OpenLog(const std::string& path) {
    // Without waiting: a FIFO without a reader would hold the run forever.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_APPEND) != 0) {
        close(fd);
        return nullptr;
    }
    const FileIdentity identity = ListedIdentityOf(path, fd);
    std::FILE* log = fdopen(fd, "a");
    if (log == nullptr) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<PosixLogFile>(log, identity);
}

bool PosixFileSystem::Listing::Read(int directoryFd, const std::function<void(const DirEntry&)>& sink,
                                    FileIdentity& self) {
    struct stat st;
    if (fstat(directoryFd, &st) != 0 || !ReadEntries(directoryFd, st.st_size)) return false;
    SortEntries();
    const auto device = static_cast<std::uint64_t>(st.st_dev);
    self = {device, static_cast<std::uint64_t>(st.st_ino), 0, 0};
    DirEntry entry;
    entry.listingEntries = m_entries.size();
    entry.listingNameBytes = m_names.size();
    for (const Entry& e : m_entries) {
        entry.name = std::string_view(m_names.data() + e.offset, e.length);
        entry.isDirectory = e.kind == Kind::Directory || e.kind == Kind::LinkToDirectory;
        entry.isLink = e.kind == Kind::LinkToDirectory || e.kind == Kind::Link;
        entry.isSpecial = e.kind == Kind::Special;
        entry.isDots = IsDots(entry.name.data(), e.length);
        entry.identity = {device, e.inode, 0, 0};
        if (entry.name == ".") self = entry.identity;
        sink(entry);
    }
    return true;
}

bool PosixFileSystem::Listing::ReadEntries(int directoryFd, std::int64_t size) {
    m_names.clear();
    m_entries.clear();
    // Room for the entries at once, as a large directory's would otherwise be
    // copied and touched twice on the way. Its size tells about how many it
    // holds: tmpfs counts 20 bytes an entry, ext4 and xfs take at least 12
    // bytes of their blocks for one. Room never written costs no memory; the
    // guess is capped, as a directory keeps its size when its entries go.
    constexpr std::int64_t kLargestGuess = std::int64_t{1} << 20;
    const auto guess = static_cast<std::size_t>(std::clamp<std::int64_t>(size / 12, 0, kLargestGuess));
    m_entries.reserve(guess);
    m_names.reserve(16 * guess);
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
        Kind kind = d->d_type == DT_DIR ? Kind::Directory : IsSpecialType(d->d_type) ? Kind::Special : Kind::File;
        struct stat st;
        if (d->d_type == DT_UNKNOWN && fstatat(directoryFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            kind = S_ISLNK(st.st_mode)   ? Kind::Link
                   : S_ISDIR(st.st_mode) ? Kind::Directory
                   : S_ISREG(st.st_mode) ? Kind::File
                                         : Kind::Special;
        } else if (d->d_type == DT_LNK) {
            kind = Kind::Link;
        }
        if (kind == Kind::Link && fstatat(directoryFd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            kind = Kind::LinkToDirectory;
        }
        const std::size_t length = std::strlen(d->d_name);
        m_entries.push_back({0, 0, static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint16_t>(length), kind,
                             static_cast<std::uint64_t>(d->d_ino)});
        m_names.insert(m_names.end(), d->d_name, d->d_name + length);
    }
    // The folded names lie beside the names, so that sorting compares bytes.
    m_folded.resize(m_names.size());
    std::transform(m_names.begin(), m_names.end(), m_folded.begin(), UpperAscii);
    for (Entry& e : m_entries) {
        e.head = BigEndianWord(m_folded.data() + e.offset, e.length);
        e.tail = e.length > 8 ? BigEndianWord(m_folded.data() + e.offset + 8, e.length - 8) : 0;
    }
    closedir(dir);
    // A listing cut short would number only part of the directory.
    return readError == 0;
}

void PosixFileSystem::Listing::SortEntries() {
    // The two dot entries come first, as Windows delivers them. The order
    // of the rest before its sort does not matter: no stable partition, which
    // takes a buffer as large as the listing.
    auto dots = std::partition(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return IsDots(m_names.data() + e.offset, e.length);
    });
    std::sort(m_entries.begin(), dots, [](const Entry& a, const Entry& b) { return a.length < b.length; });
    const char* names = m_names.data();
    const char* folded = m_folded.data();
    std::sort(dots, m_entries.end(), [names, folded](const Entry& a, const Entry& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.tail != b.tail) return a.tail < b.tail;
        const int order = CompareBytes(folded + a.offset, a.length, folded + b.offset, b.length);
        return order != 0 ? order < 0 : CompareBytes(names + a.offset, a.length, names + b.offset, b.length) < 0;
    });
}
