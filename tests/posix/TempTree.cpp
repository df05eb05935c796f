/*
 * Makes a uniquely named directory and resolves its path, so the root holds no symbolic links; the
 * other methods join relative names to it. Their failures throw with the errno text, while the
 * destructor ignores what the removal walk returns.
 */
#include "TempTree.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A nonzero result stops the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

}  // namespace

TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kadrix-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern then names the new directory.
    Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp " + pattern);
    char* real = realpath(pattern.c_str(), nullptr);
    Require(real != nullptr, "realpath " + pattern);
    m_root = real;
    std::free(real);
}

// FTW_DEPTH visits contents before their directory, which must be empty to be removed; FTW_PHYS
// removes a link itself and leaves its target alone.
TempTree::~TempTree() { nftw(m_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

void TempTree::File(const std::string& relative, const std::string& content) {
    std::ofstream out(Path(relative), std::ios::binary);
    out << content;
    Require(static_cast<bool>(out), "write " + Path(relative));
}

void TempTree::Directory(const std::string& relative) {
    Require(mkdir(Path(relative).c_str(), 0755) == 0, "mkdir " + Path(relative));
}

// The target is stored as given: a relative one resolves from the link's directory, not from the
// root.
void TempTree::Link(const std::string& relative, const std::string& target) {
    Require(symlink(target.c_str(), Path(relative).c_str()) == 0, "symlink " + Path(relative));
}

std::vector<std::string> TempTree::Names(const std::string& relative) const {
    std::vector<std::string> names;
    DIR* dir = opendir(Path(relative).c_str());
    Require(dir != nullptr, "opendir " + Path(relative));
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) names.push_back(d->d_name);
    }
    closedir(dir);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string TempTree::Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    Require(static_cast<bool>(in), "read " + Path(relative));
    std::ostringstream text;
    // An empty file sets failbit on text, which is not checked, and gives an empty string.
    text << in.rdbuf();
    return text.str();
}
