#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The directory where one user's journals lie, one file per run. The engine
// names, keeps and finds the files; the platform says where they are and
// makes them.
class IJournalStore {
public:
    virtual ~IJournalStore() = default;

    // The directory, for messages; empty when the platform names none.
    virtual std::string Directory() const = 0;
    // Creates the directory when it is missing and a new file with this name,
    // open for writing in text mode; sets fullPath. Null when that fails;
    // taken tells that a file of that name exists already.
    virtual std::FILE* Create(const std::string& name, std::string& fullPath, bool& taken) = 0;
    // The names of the files in the directory, in no particular order.
    virtual std::vector<std::string> Names() = 0;
    virtual std::string PathOf(const std::string& name) const = 0;
    virtual bool Remove(const std::string& name) = 0;
};
