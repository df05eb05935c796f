#pragma once

#include <string>

#include "FileSystem.h"

// The engine's file system on Win32: ANSI Find functions for listing and
// lookup, the C runtime's rename, and the ANSI code page's case folding for
// names.
class Win32FileSystem : public IFileSystem {
public:
    const PathRules& Rules() const override { return kWindowsPathRules; }
    bool ListDirectory(const std::string& directory,
                       const std::function<void(const DirEntry&)>& sink) override;
    bool IsTaken(const std::string& fullPath) override;
    bool Identify(const std::string& fullPath, FileIdentity& identity) override;
    RenameResult Rename(const std::string& from, const std::string& to) override;
    void NameKey(std::string_view name, std::string& key) const override;
};
