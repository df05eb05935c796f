/*
 * Resolves the path, opens the parent directory and reads it up to the matching name, falling back
 * to the file's own device and inode when a step after the first fstat fails.
 */
#include "PosixListedIdentity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

FileIdentity ListedIdentityOf(const std::string& path, int fd) {
    struct stat file;
    if (fstat(fd, &file) != 0) return {};
    const FileIdentity own{static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino), 0, 0};
    // The directory that holds the file itself, a link on the way followed.
    const std::unique_ptr<char, FreeDeleter> real(realpath(path.c_str(), nullptr));
    if (real == nullptr) return own;
    const std::string full(real.get());
    // For /a/b/log the slash is at 4, which gives the name log and the directory /a/b. For /log it
    // is at 0 and the part before it is empty, so the root is opened by name.
    const std::size_t slash = full.rfind('/');
    const std::string name = full.substr(slash + 1);
    const int directoryFd = open(slash == 0 ? "/" : full.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) return own;
    // Once this succeeds, closedir closes directoryFd too; only a failed fdopendir leaves it to be
    // closed by hand.
    const std::unique_ptr<DIR, DirCloser> dir(fdopendir(directoryFd));
    if (dir == nullptr) {
        close(directoryFd);
        return own;
    }
    // Only while the name still leads to the open file is its entry the file's.
    struct stat entry;
    struct stat self;
    if (fstatat(directoryFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || entry.st_dev != file.st_dev ||
        entry.st_ino != file.st_ino || fstat(directoryFd, &self) != 0) {
        return own;
    }
    while (const dirent* listed = readdir(dir.get())) {
        if (name == listed->d_name) {
            return {static_cast<std::uint64_t>(self.st_dev), static_cast<std::uint64_t>(listed->d_ino), 0, 0};
        }
    }
    return own;
}
