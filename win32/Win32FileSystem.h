#pragma once

#include <memory>
#include <string>

#include "FileSystem.h"

// The engine's file system on Win32, in the W functions: names are UTF-8
// here and UTF-16 at every call, paths go to the system in their literal
// "\\?\" form, and names compare as NTFS compares them, UTF-16 code unit by
// code unit without regard to case. Paths are bounded by MAX_PATH, counted
// in UTF-16 code units. The log (Win32LogFile) is written in Windows-1252.
class Win32FileSystem : public IFileSystem {
public:
    const PathRules& Rules() const override { return kWindowsPathRules; }
    void NameKey(std::string_view name, std::string& key) const override;
    // The order by name folds as names compare.
    void OrderKey(std::string_view name, std::string& key) const override { NameKey(name, key); }
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override;
    std::unique_ptr<ILogFile> OpenLog(const std::string& path) override;
};
