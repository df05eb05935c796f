#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "FileSystem.h"
#include "Win32Handle.h"

// A directory held by a handle: listed through it, so that each entry comes
// with its file id, and its subdirectories opened relative to it, entered
// only when each is the directory its listing gave (same file id, no
// reparse point; unlisted, no reparse point by its attributes). Lookups and
// reads go by full path in the literal "\\?\" form. A file is renamed
// through a handle of its own: opened by that path without following a
// reparse point, checked against the identity it was listed with, and
// renamed within the directory it lies in, never replacing. Before its first
// rename the directory checks that its path still leads to the directory it
// holds.
class Win32Directory : public IDirectory {
public:
    // information: the handle's. literalPrefix: the directory's full path
    // in the literal form and one backslash; prefixUnits: the UTF-16 length
    // of the same in the usual form, as the user reads it. topPrefix: that
    // usual form, for the run's top only (whose prefix is the engine's);
    // empty below it.
    Win32Directory(Win32Handle handle, const BY_HANDLE_FILE_INFORMATION& information, std::string topPrefix,
                   std::wstring literalPrefix, std::size_t prefixUnits);

    // The directory at a full path; null when there is none. The prefixes
    // as above.
    static std::unique_ptr<Win32Directory> OpenTop(std::string topPrefix, std::wstring literalPrefix);

    std::string_view TopPathWithSeparator() const override;
    bool List(const std::function<void(const DirEntry&)>& sink) override;
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override;
    // The directory at its path's parent, which the caller checks: this one
    // goes by its path too. None above the top.
    std::unique_ptr<IDirectory> OpenParent() override;
    bool Fits(std::string_view name) const override;
    bool Identify(const char* name, FileIdentity& identity) override;
    // The listing gives each entry's volume serial and file id, as Identify does.
    bool IdentifyListed(const char*, const FileIdentity& listed, FileIdentity& identity) override {
        identity = listed;
        return true;
    }
    FileIdentity Identity() override;
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override;
    // Right after an open that failed: whether it failed for want of a handle.
    bool OutOfHandles() override;
    bool LastWrite(const char* name, WriteTime& time) override;
    RenameResult Rename(const char* from, const char* to, std::string& reason) override;
    RenameResult RenameIdentified(const char* from, const FileIdentity& identity, const char* to,
                                  std::string& reason) override;

    // The entry's size, creation and last-write time, as journals before
    // version 3 named a file; false when there is none.
    bool IdentifyBySizeAndTimes(const char* name, FileIdentity& identity);

private:
    std::wstring PathIn(const char* name) const;
    bool StillAtItsPath();
    // identity: null to rename whatever file the name leads to.
    RenameResult RenameThroughHandle(const char* from, const FileIdentity* identity, const char* to,
                                     std::string& reason);

    Win32Handle m_handle;
    std::string m_topPrefix;
    std::wstring m_literalPrefix;
    std::size_t m_prefixUnits;
    std::uint32_t m_volumeSerial;
    std::uint64_t m_fileId;
    bool m_pathChecked = false;   // the path led to this directory before the first rename
    bool m_listed = false;  // listed in full: its subdirectories are known
    // The subdirectories of the last listing: name to file id.
    std::unordered_map<std::string, std::uint64_t> m_subdirectories;
};
