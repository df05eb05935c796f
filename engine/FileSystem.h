#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ByteSource.h"
#include "CalendarTime.h"
#include "FileIdentity.h"
#include "LogFile.h"
#include "PathRules.h"

// Names and paths are UTF-8 text in the Windows build, and whatever bytes
// the file system holds natively (see Texts.h).

// One entry of a directory listing; the name is valid only during the call.
struct DirEntry {
    std::string_view name;
    bool isDirectory = false;
    bool isDots = false;  // "." or ".."
    bool isLink = false;  // a directory reached through a link: never descended into
    bool isSpecial = false;  // a FIFO, a device or a socket: never opened for its bytes
    FileIdentity identity;  // as cheaply as the listing tells it: the last two parts zero
    // Where a listing is read whole before its first entry is handed on: its
    // entries and their names' bytes, so that the receiver makes room once.
    // Zero where unknown.
    std::size_t listingEntries = 0;
    std::size_t listingNameBytes = 0;
};

// When a file was last written: the moment, and the clock on the wall of
// this machine's time zone at that moment (which a camera's date, kept
// without a zone, compares with).
struct WriteTime {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00 UTC
    int nanosecond = 0;
    CalendarTime local;
    bool localKnown = true;  // false: the local clock cannot show the moment, and local says nothing
};

enum class RenameResult {
    Done,
    TargetExists,  // refused because the new name is taken (never replaced)
    Failed,
};

// A directory opened by the scan or the undo: the engine's only door to
// files. Names are plain names within it. Whether it keeps addressing the
// directory it opened whatever happens to the path it was reached by, or
// goes by that path, each platform's object says.
class IDirectory {
public:
    virtual ~IDirectory() = default;

    // Of a directory IFileSystem::OpenDirectory opened: its full path, made
    // absolute, with the separator after which names follow ("C:\F\", "C:\",
    // "/home/f/"); it + name is an entry's full path. Empty for one opened
    // through its parent: the walk builds the paths below the top from this
    // one and the names it goes through, so that no level keeps a full path.
    virtual std::string_view TopPathWithSeparator() const = 0;

    // Delivers every entry, in the platform's order. False when the listing
    // fails.
    virtual bool List(const std::function<void(const DirEntry&)>& sink) = 0;

    // Opens a listed subdirectory; null when it is no longer a directory, has
    // become a link, or cannot be opened.
    virtual std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) = 0;

    // Once listed: whether this is the directory its parent's listing gave
    // with this identity, not one exchanged into its place since. A platform
    // whose OpenSubdirectory opens only the listed directory keeps the default.
    virtual bool IsListedAs(const FileIdentity& listed) const {
        (void)listed;
        return true;
    }

    // Opens the directory above this one, without a link: the one it lies
    // in now where the platform holds directories by handle, the one at its
    // path's parent where it goes by the path. The undo climbs back up a
    // deep tree so without holding every level. Null where the platform
    // offers no such way, or it cannot be opened; the caller checks that it
    // is the directory it expects.
    virtual std::unique_ptr<IDirectory> OpenParent() { return nullptr; }

    // Asked after an open returned null: whether the process has no handle
    // (on POSIX no descriptor) left for another directory, so that the open
    // failed for that and not for what stands under the name.
    virtual bool OutOfHandles() { return false; }

    // Whether this name can stand in this directory, counted in the
    // platform's own units and against its own limits.
    virtual bool Fits(std::string_view name) const = 0;

    // The identity of the entry of this name (see FileIdentity); false when
    // there is none. A link is not followed.
    virtual bool Identify(const char* name, FileIdentity& identity) = 0;

    // Opens the file of this name for reading its bytes: a regular file only,
    // not through a link, without waiting (a FIFO or a device is refused).
    // Null when it cannot be opened so.
    virtual std::unique_ptr<IByteSource> OpenToRead(const char* name) = 0;

    // When the entry of this name was last written, a link not followed;
    // false when it cannot be told. The moment is told even where the local
    // clock cannot show it.
    virtual bool LastWrite(const char* name, WriteTime& time) = 0;

    // The identity a journal records of an entry the last listing gave with
    // listed: one Identify gives, or only its two leading parts where Identify
    // gives a birth in the third (see FileIdentity). Platforms whose listing
    // tells that much answer without another call.
    virtual bool IdentifyListed(const char* name, const FileIdentity& listed, FileIdentity& identity) {
        (void)listed;
        return Identify(name, identity);
    }

    // The identity of the entry of this name as journals of version 3
    // recorded it; where that has not changed since, the one Identify gives.
    virtual bool IdentifyAsVersion3(const char* name, FileIdentity& identity) { return Identify(name, identity); }

    // Of the top directory, asked as a run begins: a moment, in the file
    // system's own clock, before which no file made from now on is born.
    // Zero where Identify gives no birth.
    virtual std::uint64_t BirthBound() { return 0; }

    // The directory's own identity, which renames in it do not change; all
    // zero when it cannot be told.
    virtual FileIdentity Identity() = 0;

    // Renames within the directory without ever replacing an existing entry;
    // the names end with their zero, as the system takes them. On Failed,
    // reason says why in the system's words.
    virtual RenameResult Rename(const char* from, const char* to, std::string& reason) = 0;

    // Renames as Rename does, but only while from is still the file of this
    // identity (as the listing or Identify gave it); Failed, with the reason,
    // when the name leads to another file now. A platform that renames by
    // name alone keeps the default.
    virtual RenameResult RenameIdentified(const char* from, const FileIdentity& identity, const char* to,
                                          std::string& reason) {
        (void)identity;
        return Rename(from, to, reason);
    }
};

// What the engine needs of a file system.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    virtual const PathRules& Rules() const = 0;

    // Two names are the same entry exactly when their keys are equal. The
    // fold goes character by character, keeping their order, so the key of a
    // name begins with the key of each of its beginnings; a digit folds to
    // itself and nothing else folds to a digit, and a digit byte always
    // stands for the digit (as in UTF-8 and the Windows code pages). A key
    // may be longer or shorter than its name.
    virtual void NameKey(std::string_view name, std::string& key) const = 0;

    // The key the order by name sorts a name by: its letters without regard
    // to case, as the platform folds them, under NameKey's rules for digits.
    // Where names compare without regard to case it is their NameKey.
    virtual void OrderKey(std::string_view name, std::string& key) const = 0;

    // The top directory of a run, the path as typed; null when it cannot be
    // opened (no such directory).
    virtual std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) = 0;

    // Opens the log for appending, without waiting: only a regular file, or
    // a new one, is taken. Null when it cannot be opened.
    virtual std::unique_ptr<ILogFile> OpenLog(const std::string& path) = 0;
};
