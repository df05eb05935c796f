#pragma once

#include <string>
#include <vector>

#include "TestFiles.h"

// A directory named leaf in a fresh temporary directory of its own (the
// dialog derives names from it), removed with everything in it when the
// object goes. Names and paths are UTF-8 and reach the system through its
// wide calls, so that any name Windows can hold can be made and seen.
class TempFolder {
public:
    explicit TempFolder(const std::string& leaf);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "\\" + name; }

    void AddFile(const std::string& name, const std::string& content = "x") const;
    void AddDirectory(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The bytes of the file, empty when it cannot be read.
    std::string Read(const std::string& name) const;
    // The names as the file system lists them, dot entries left out.
    std::vector<std::string> Listing(const std::string& subdirectory = "") const;

private:
    TempDirectory m_parent;
    std::string m_path;
};
