/*
 * Creates, reads, lists and removes real files for the tests, and finds the directories prepared
 * outside the program through environment variables. Paths come in as UTF-8 and are widened for
 * the Win32 calls. ForEachEntry is the one directory walk, shared by the two listings and by
 * RemoveTree, which the TempDirectory destructor calls. A failure to create or read is reported to
 * the running test without throwing, so the test goes on after it.
 */
#include "TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Utf16.h"

namespace {

// Calls visit with the name and attributes of each entry. A directory that cannot be opened counts
// as empty, so NamesIn gives an empty set for a missing one.
template <typename Visit>
void ForEachEntry(const std::string& directory, Visit visit) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Widen(directory + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Narrow(found.cFileName);
        if (name != "." && name != "..") visit(name, found.dwFileAttributes);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

}  // namespace

TempDirectory::TempDirectory() {
    static int made = 0;
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    EXPECT_TRUE(length > 0 && length < MAX_PATH);
    std::string base = Narrow(std::wstring_view(temp, length));
    while (!base.empty() && base.back() == '\\') base.pop_back();
    // A name that exists, perhaps left by an earlier process with the same id, only moves the
    // counter on: after kadrix-812-1 comes kadrix-812-2. Other errors would most likely recur with
    // the next number, so they end the loop.
    for (;;) {
        m_path = base + "\\kadrix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
        if (CreateDirectoryW(Widen(m_path).c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot create " << m_path;
            break;
        }
    }
}

TempDirectory::~TempDirectory() { RemoveTree(m_path); }

std::string LinkedDirectory() {
    const char* path = std::getenv("KADRIX_LINKED_DIR");
    return path == nullptr ? std::string() : std::string(path);
}

std::string UnixNamesDirectory() {
    const char* path = std::getenv("KADRIX_UNIX_NAMES_DIR");
    return path == nullptr ? std::string() : std::string(path);
}

std::string UnixMadeDirectory(const std::string& name) {
    const char* path = std::getenv("KADRIX_UNIX_MADE_DIR");
    return path == nullptr ? std::string() : std::string(path) + "\\" + name;
}

void MakeDirectory(const std::string& path) {
    if (!CreateDirectoryW(Widen(path).c_str(), nullptr)) ADD_FAILURE() << "cannot create directory " << path;
}

void WriteFile(const std::string& path, const std::string& content) {
    // Binary mode keeps "\n" from being written as "\r\n".
    std::FILE* file = _wfopen(Widen(path).c_str(), L"wb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot create file " << path;
        return;
    }
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

std::string ReadFile(const std::string& path) {
    std::string content;
    std::FILE* file = _wfopen(Widen(path).c_str(), L"rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read file " << path;
        return content;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, got);
    std::fclose(file);
    return content;
}

std::vector<std::string> ListedNames(const std::string& directory) {
    std::vector<std::string> names;
    ForEachEntry(directory, [&](const std::string& name, DWORD) { names.push_back(name); });
    return names;
}

std::set<std::string> NamesIn(const std::string& directory) {
    std::set<std::string> names;
    ForEachEntry(directory, [&](const std::string& name, DWORD) { names.insert(name); });
    return names;
}

void RemoveTree(const std::string& path) {
    ForEachEntry(path, [&](const std::string& name, DWORD attributes) {
        const std::string child = path + "\\" + name;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(Widen(child).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(Widen(child).c_str());
        } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // This removes the link itself; going in would empty its target, or never end at a
            // link to its own parent.
            RemoveDirectoryW(Widen(child).c_str());
        } else {
            RemoveTree(child);
        }
    });
    SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(Widen(path).c_str());
}
