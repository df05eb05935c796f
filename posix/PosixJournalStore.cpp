/*
 * Finds the user's journal directory from the environment, makes and lists directories, and opens
 * journals with the open(2) flags that each use needs. The opening goes through
 * PosixJournalFile::Open, which refuses what is no regular file and takes the writer's lock. Where
 * a caller must tell one failure from the others, errno is read right after that call, before
 * another call can change it.
 */
#include "PosixJournalStore.h"

#include "PosixJournalFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A variable that names an absolute path; the XDG rules ignore relative ones.
std::string AbsoluteFromEnvironment(const char* name) {
    // Unset, empty and relative values all come back as an empty string, which the callers take as
    // not set.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    // The entry lies in storage of the C library that a later lookup may overwrite, so the
    // directory is copied out at once.
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? std::string(user->pw_dir)
                                                                               : std::string();
}

}  // namespace

std::string PosixJournalStore::UserDirectory() {
    std::string state = AbsoluteFromEnvironment("XDG_STATE_HOME");
    if (state.empty()) {
        const std::string home = HomeDirectory();
        if (home.empty()) return {};
        state = home + "/.local/state";
    }
    return state + "/kadrix/journal";
}

bool PosixJournalStore::MakeDirectories(const std::string& path) {
    // Makes one prefix a pass, parents first: /a/b gives /a, then /a/b, where find returns npos
    // and substr takes the whole path. The search starts at 1 to skip the root's slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // mkdir gives EEXIST for a plain file too, so what stands at the path must still prove to be a
    // directory.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> PosixJournalStore::FileNames(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        // Some file systems leave the type unknown; such names are passed on, so a name returned
        // need not be a regular file's.
        if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

std::unique_ptr<IJournalFile> PosixJournalStore::CreateNew(const std::string& path, bool& taken) {
    std::unique_ptr<IJournalFile> file = PosixJournalFile::Open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    taken = file == nullptr && errno == EEXIST;
    return file;
}

bool PosixJournalStore::RemovePath(const std::string& path) { return unlink(path.c_str()) == 0; }

std::unique_ptr<IJournalFile> PosixJournalStore::OpenToRead(const std::string& path) {
    return PosixJournalFile::Open(path, O_RDONLY);
}

// Open for writing as well, so Open takes the lock; O_APPEND puts each write at the end, wherever
// reading has left the offset.
std::unique_ptr<IJournalFile> PosixJournalStore::OpenToUndo(const std::string& path, bool& inUse) {
    // Without O_CREAT: a journal gone is not made anew.
    std::unique_ptr<IJournalFile> file = PosixJournalFile::Open(path, O_RDWR | O_APPEND);
    inUse = file == nullptr && errno == EWOULDBLOCK;
    return file;
}

// With neither O_EXCL nor O_TRUNC, a file already there is opened with its content and mode kept.
std::unique_ptr<IReplaceableJournalFile> PosixJournalStore::OpenToReplace(const std::string& path) {
    // A journal names files: one made here is the user's alone, as in the store.
    return PosixJournalFile::Open(path, O_RDWR | O_CREAT, 0600);
}
