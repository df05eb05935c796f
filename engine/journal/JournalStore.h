#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One journal file, open for writing or for reading. The platform writes it
// as text (CR LF on Windows) and reads it byte for byte.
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
};

// The platform's door to journal files. The user's journals lie in one
// directory, one file per run: the engine names, keeps and finds them; the
// platform says where they are and makes them. A journal named on the
// command line may lie anywhere, so files are also opened by full path.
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
    virtual bool Remove(const std::string& name) = 0;

    // A journal by its full path: for reading, for appending, or written
    // anew. Null when it cannot be opened.
    virtual std::unique_ptr<IJournalFile> OpenToRead(const std::string& path) = 0;
    virtual std::unique_ptr<IJournalFile> OpenToAppend(const std::string& path) = 0;
    virtual std::unique_ptr<IJournalFile> OpenToWrite(const std::string& path) = 0;
};
