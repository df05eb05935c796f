#include "TempFolder.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace {

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            const std::string full = path + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                ::SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(full.c_str());
            }
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(path.c_str());
}

}  // namespace

TempFolder::TempFolder(const std::string& leaf) {
    char temp[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no temporary directory");
    char unique[MAX_PATH];
    if (::GetTempFileNameA(temp, "kdx", 0, unique) == 0) throw std::runtime_error("no temporary name");
    ::DeleteFileA(unique);
    m_parent = unique;
    if (!::CreateDirectoryA(m_parent.c_str(), nullptr)) throw std::runtime_error("cannot create " + m_parent);
    m_path = m_parent + "\\" + leaf;
    if (!::CreateDirectoryA(m_path.c_str(), nullptr)) throw std::runtime_error("cannot create " + m_path);
}

TempFolder::~TempFolder() { RemoveTree(m_parent); }

void TempFolder::AddFile(const std::string& name, const std::string& content) const {
    std::FILE* file = std::fopen(PathOf(name).c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + name);
    std::fputs(content.c_str(), file);
    std::fclose(file);
}

void TempFolder::AddDirectory(const std::string& name) const {
    if (!::CreateDirectoryA(PathOf(name).c_str(), nullptr)) throw std::runtime_error("cannot create " + name);
}

bool TempFolder::Exists(const std::string& name) const {
    return ::GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> TempFolder::Listing() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((m_path + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return names;
}
