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
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? std::string(user->pw_dir)
                                                                               : std::string();
}

// Makes the directory and its missing parents.
bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

std::string PosixJournalStore::Directory() const { return m_directory.empty() ? UserDirectory() : m_directory; }

std::string PosixJournalStore::PathOf(const std::string& name) const { return Directory() + "/" + name; }

std::unique_ptr<IJournalFile> PosixJournalStore::Create(const std::string& name, std::string& fullPath, bool& taken) {
    taken = false;
    const std::string directory = Directory();
    if (directory.empty()) return nullptr;
    fullPath = directory + "/" + name;
    if (!MakeDirectories(directory)) return nullptr;
    std::unique_ptr<IJournalFile> file = PosixJournalFile::Open(fullPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
    taken = file == nullptr && errno == EEXIST;
    return file;
}

std::vector<std::string> PosixJournalStore::Names() {
    std::vector<std::string> names;
    const std::string directory = Directory();
    DIR* dir = directory.empty() ? nullptr : opendir(directory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}


bool PosixJournalStore::RemovePath(const std::string& path) { return unlink(path.c_str()) == 0; }

std::unique_ptr<IJournalFile> PosixJournalStore::OpenToRead(const std::string& path) {
    return PosixJournalFile::Open(path, O_RDONLY);
}

std::unique_ptr<IJournalFile> PosixJournalStore::OpenToAppend(const std::string& path) {
    return PosixJournalFile::Open(path, O_WRONLY | O_CREAT | O_APPEND);
}

std::unique_ptr<IJournalFile> PosixJournalStore::OpenToWrite(const std::string& path) {
    // Not truncated on opening: what is no journal is found out first, and kept.
    std::unique_ptr<PosixJournalFile> file = PosixJournalFile::Open(path, O_RDWR | O_CREAT);
    if (file == nullptr || !EmptyForJournal(*file)) return nullptr;
    return file;
}
