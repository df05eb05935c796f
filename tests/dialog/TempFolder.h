#pragma once

#include <string>
#include <vector>

#include "TestFiles.h"

// A directory named leaf in a fresh temporary directory of its own (the
// dialog derives names from it), removed with everything in it when the
// object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& leaf) : m_path(m_parent / leaf) { MakeDirectory(m_path); }

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "\\" + name; }

    void AddFile(const std::string& name, const std::string& content = "x") const { WriteFile(PathOf(name), content); }
    void AddDirectory(const std::string& name) const { MakeDirectory(PathOf(name)); }
    bool Exists(const std::string& name) const;
    // The names as the file system lists them, dot entries left out.
    std::vector<std::string> Listing() const { return ListedNames(m_path); }

private:
    TempDirectory m_parent;
    std::string m_path;
};
