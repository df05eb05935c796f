#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "DirectoryView.h"
#include "FileSystem.h"
#include "RunHost.h"

// A file of a directory's file list: its name in the list's name buffer.
struct ListedFile {
    std::uint32_t offset;
    std::uint16_t length;
    std::uint16_t baseLength;  // up to its extension
    bool shownEscaped;         // its name, and so its new name, shows escaped
    bool nameIsTarget;         // its name can be a target: the view holds it
    DirectoryView::ExtensionId extension;
    FileIdentity identity;
};

// The files of one directory that the scan renumbers, in the order they get
// their numbers in.
struct FileList {
    std::vector<char> names;  // each name followed by its zero
    std::vector<ListedFile> files;

    // The byte after it is its zero, so its data() is the name as the system takes it.
    std::string_view Name(const ListedFile& file) const { return {names.data() + file.offset, file.length}; }
};

// The step between listing and numbering that gives a directory's files
// their order. It only rearranges list.files; the names stay where they are.
// An order by what the files hold (a date in their first bytes) reads it
// through the directory and sorts stably, so that files of equal key keep
// the listing's order.
class IFileOrder {
public:
    virtual ~IFileOrder() = default;
    // An order that reads the files shows its progress through host, as
    // progress stands (the run's files handled, the directory) with its own
    // count, and asks after each file whether to stop. False when the host
    // asked to: the list is then as it was, and no file of it is to be
    // touched.
    virtual bool Order(IDirectory& directory, FileList& list, IRunHost& host, const RunProgress& progress) = 0;
};

