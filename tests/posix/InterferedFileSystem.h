#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ForwardingFileSystem.h"
#include "PosixFileSystem.h"

// The real file system, with something happening at a chosen moment: what
// another program might do between the listing and a rename, or between the
// listing of a directory and the descent into one of its subdirectories.
// Paths handed to the hooks are full paths.
class InterferedFileSystem : public ForwardingFileSystem {
public:
    InterferedFileSystem() : ForwardingFileSystem(m_real) {}

    std::function<void(const std::string& from, const std::string& to)> beforeFirstRename;
    std::function<void(const std::string& subdirectory)> beforeOpenSubdirectory;
    std::function<void(const std::string& file)> beforeOpenToRead;

    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;

    void BeforeRename(const std::string& from, const std::string& to);
    // namePrefix: the wrapped directory's full path and a slash.
    std::unique_ptr<IDirectory> Wrap(std::unique_ptr<IDirectory> real, std::string namePrefix);

private:
    PosixFileSystem m_real;
};
