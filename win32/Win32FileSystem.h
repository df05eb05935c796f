#pragma once

#include <memory>
#include <string>

#include "FileSystem.h"

// The engine's file system on Win32: ANSI Find functions for listing and
// lookup, the C runtime's rename, and the ANSI code page's case folding for
// names. Paths are bounded by MAX_PATH.
class Win32FileSystem : public IFileSystem {
public:
    const PathRules& Rules() const override { return kWindowsPathRules; }
    void NameKey(std::string_view name, std::string& key) const override;
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;
    std::FILE* OpenLog(const std::string& path, FileIdentity& identity) override;
};
