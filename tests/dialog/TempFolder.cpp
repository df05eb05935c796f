/*
 * Makes and inspects real files for the tests, in a directory that lasts as long as its object.
 * The constructor creates the directory and the destructor empties and removes it; in between, the
 * methods turn a name into a path with PathOf and go to the disk afresh, so they see what a run
 * has done meanwhile. Failed creations are reported as test failures and do not throw.
 */
#include "TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "Utf16.h"

namespace {

// Removes what is below path and path itself, never going through a link.
void RemoveTreeW(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    // The search is closed before path itself is removed, because an open search holds the
    // directory.
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // A read-only file cannot be deleted, so its attributes are reset first. A directory
            // that is a reparse point is removed as a link, which leaves its target's content
            // alone.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                ::RemoveDirectoryW(child.c_str());
            } else {
                RemoveTreeW(child);
            }
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

}  // namespace

// m_parent is declared before m_path, so it exists when the path is built and goes only after the
// destructor's body has removed m_path.
TempFolder::TempFolder(const std::string& leaf) : m_path(m_parent / leaf) {
    if (!::CreateDirectoryW(Widen(m_path).c_str(), nullptr)) ADD_FAILURE() << "cannot create directory " << m_path;
}

TempFolder::~TempFolder() { RemoveTreeW(Widen(m_path)); }

void TempFolder::AddFile(const std::string& name, const std::string& content) const {
    // CREATE_NEW fails on a name that is already there, so a test cannot overwrite a file by
    // mistake.
    HANDLE file = ::CreateFileW(Widen(PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot create file " << PathOf(name);
        return;
    }
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
}

void TempFolder::AddDirectory(const std::string& name) const {
    if (!::CreateDirectoryW(Widen(PathOf(name)).c_str(), nullptr)) {
        ADD_FAILURE() << "cannot create directory " << PathOf(name);
    }
}

bool TempFolder::Exists(const std::string& name) const {
    return ::GetFileAttributesW(Widen(PathOf(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempFolder::Read(const std::string& name) const {
    std::string content;
    // Sharing for writing lets a file be read that another handle still has open for writing.
    HANDLE file = ::CreateFileW(Widen(PathOf(name)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return content;
    char buffer[4096];
    // A successful read of 0 bytes is the end of the file: 5000 bytes come as 4096, 904 and 0.
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

std::vector<std::string> TempFolder::Listing(const std::string& subdirectory) const {
    std::vector<std::string> names;
    const std::string directory = subdirectory.empty() ? m_path : PathOf(subdirectory);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(Widen(directory + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}
