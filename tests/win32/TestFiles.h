#pragma once

#include <set>
#include <string>
#include <vector>

// Real files for the tests, made and read with the plain Win32 calls, so that
// what a test sees on disk does not depend on the code under test.

// A fresh directory under the temporary path, removed with its contents.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// The directory with a symbolic link "loop" to itself that with-linked-dir
// makes on the Unix side; empty when the program runs without it.
std::string LinkedDirectory();
// The directory with "Č.jpg", "č.jpg" and a FIFO "pipe.jpg" that
// with-linked-dir makes on the Unix side; empty without it.
std::string UnixNamesDirectory();
// The directory of that name in the one with-linked-dir fills with names
// only Linux makes; empty without it.
std::string UnixMadeDirectory(const std::string& name);

void MakeDirectory(const std::string& path);
void WriteFile(const std::string& path, const std::string& content = "");
std::string ReadFile(const std::string& path);  // bytes as they are on disk
// The names in a directory, without the dot entries.
std::set<std::string> NamesIn(const std::string& directory);
// The same, in the order the file system lists them.
std::vector<std::string> ListedNames(const std::string& directory);
// Removes files and directories below path and path itself, never going
// through a link.
void RemoveTree(const std::string& path);
