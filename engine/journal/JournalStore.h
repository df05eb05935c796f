#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FileSystem.h"

// One journal file, open for writing or for reading. The platform writes it
// as text (CR LF on Windows) and reads it byte for byte.
//
// A file open for writing holds the platform's exclusive lock on it until it
// is closed, so that a reader can tell a journal whose run still goes.
class IJournalFile {
public:
    virtual ~IJournalFile() = default;

    // Hands all of text to the system, or fails. A write that failed may
    // have written a beginning of text, never more.
    virtual bool Write(std::string_view text) = 0;
    // Up to size bytes into buffer: the count read, 0 at the end, -1 when
    // reading failed.
    virtual long long Read(char* buffer, std::size_t size) = 0;
    // False when the file could not be closed cleanly.
    virtual bool Close() = 0;

    // Of a file opened to read: whether a writer holds its lock, that is, a
    // run that is still going writes it. Ask before reading: on Windows the
    // lock keeps others from reading the file at all. False for a file open
    // for writing, and where the platform cannot tell.
    virtual bool InUse() = 0;
    // The file's own identity, to tell it among the files a run meets: POSIX
    // device and inode (FileIdentity's first and second, the rest 0). False
    // where the platform gives none: on Windows a file open as a journal
    // cannot be renamed or replaced anyway.
    virtual bool Identify(FileIdentity& identity) = 0;
};

// The platform's door to journal files. The user's journals lie in one
// directory, one file per run: the engine names, keeps and finds them; the
// platform says where they are and makes them. A journal named on the
// command line may lie anywhere, so files are also opened by full path.
//
// Every open takes a regular file only (never a directory, a pipe or a
// device) and never waits: what is not a regular file is refused.
class IJournalStore {
public:
    virtual ~IJournalStore() = default;

    // The directory, for messages; empty when the platform names none.
    virtual std::string Directory() const = 0;
    // Creates the directory when it is missing and a new file with this name,
    // open for writing; sets fullPath. Null when that fails; taken tells that
    // a file of that name exists already.
    virtual std::unique_ptr<IJournalFile> Create(const std::string& name, std::string& fullPath, bool& taken) = 0;
    // The names of the files in the directory, in no particular order.
    virtual std::vector<std::string> Names() = 0;
    virtual std::string PathOf(const std::string& name) const = 0;
    // Removes a journal by its full path, as Create set it or as given. The
    // file must be closed first: Windows removes no open journal.
    virtual bool RemovePath(const std::string& path) = 0;
    // The same by its name in the directory.
    bool Remove(const std::string& name) { return RemovePath(PathOf(name)); }

    // A journal by its full path: for reading, or written anew. Null when it
    // cannot be opened. Written anew is only a new file, an empty one or one
    // that begins as a journal (JournalMayReplace), and none whose writer
    // still holds it; any other file stays as it is.
    virtual std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) = 0;
    virtual std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) = 0;
    // A journal by its full path, to be undone: read from its start, then
    // appended to as text, and locked as a writer locks it until it is
    // closed, so that no run and no other undo has it meanwhile. Never made:
    // null when there is no such file or it cannot be opened, and then
    // inUse tells that a writer (a run, or another undo) holds it.
    virtual std::unique_ptr<IJournalFile> OpenToUndo(const std::string& path, bool& inUse) = 0;
};
