#pragma once

#include <functional>
#include <memory>
#include <string>

#include "PosixFileSystem.h"

// The real file system, with something happening at a chosen moment: what
// another program might do between the listing and a rename, or between the
// listing of a directory and the descent into one of its subdirectories.
// Paths handed to the hooks are full paths.
class InterferedFileSystem : public IFileSystem {
public:
    std::function<void(const std::string& from, const std::string& to)> beforeFirstRename;
    std::function<void(const std::string& subdirectory)> beforeOpenSubdirectory;

    const PathRules& Rules() const override { return m_real.Rules(); }
    void NameKey(std::string_view name, std::string& key) const override { m_real.NameKey(name, key); }
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;
    std::FILE* OpenLog(const std::string& path, FileIdentity& identity) override {
        return m_real.OpenLog(path, identity);
    }

    void BeforeRename(const std::string& from, const std::string& to);
    // namePrefix: the wrapped directory's full path and a slash.
    std::unique_ptr<IDirectory> Wrap(std::unique_ptr<IDirectory> real, std::string namePrefix);

private:
    PosixFileSystem m_real;
};
