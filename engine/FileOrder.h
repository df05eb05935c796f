#pragma once

#include <memory>

#include "FileList.h"
#include "FileSystem.h"
#include "RunHost.h"

// The step between listing and numbering that gives a directory's files
// their order. It only rearranges list.files; the names stay where they are.
// An order by what the files hold (a date in their first bytes) reads it
// through the directory and sorts stably, so that files of equal key keep
// the listing's order.
class IFileOrder {
public:
    enum class OrderResult {
        Ordered,
        Stopped,       // the host asked to stop
        OutOfHandles,  // a file found no handle free, even with none held ahead
    };

    virtual ~IFileOrder() = default;
    // An order that reads the files shows its progress through host, as
    // progress stands (the run's files handled, the directory) with its own
    // count, and asks after each file whether to stop. Unless Ordered, the
    // list is as it was, and no file of it is to be touched.
    virtual OrderResult Order(IDirectory& directory, FileList& list, IRunHost& host, const RunProgress& progress) = 0;
};

// The order the run's setting names (a FileOrderKind), with the file
// system's keys for the order by name; null for the listing's own, and for
// a value that names no order.
std::unique_ptr<IFileOrder> FileOrderFor(int kind, const IFileSystem& fileSystem);
