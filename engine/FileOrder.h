#pragma once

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
    virtual ~IFileOrder() = default;
    // An order that reads the files shows its progress through host, as
    // progress stands (the run's files handled, the directory) with its own
    // count, and asks after each file whether to stop. False when the host
    // asked to: the list is then as it was, and no file of it is to be
    // touched.
    virtual bool Order(IDirectory& directory, FileList& list, IRunHost& host, const RunProgress& progress) = 0;
};

