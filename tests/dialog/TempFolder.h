#pragma once

#include <string>
#include <vector>

// A directory of its own under the system's temporary directory, named
// leaf, removed with everything in it when the object goes.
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
    // The names as the file system lists them, dot entries left out.
    std::vector<std::string> Listing() const;

private:
    std::string m_parent;
    std::string m_path;
};
