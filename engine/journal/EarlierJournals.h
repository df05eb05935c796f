#pragma once

#include <string>

#include "FileSystem.h"

// What only the platform can tell of journals before version 3, which held
// their text in its code of that time and named files by what it gave then.
// The reader is handed it to bring such a journal into today's shape, the
// undo to ask for the identities the journal's records name.
class IEarlierJournals {
public:
    virtual ~IEarlierJournals() = default;

    // Text of such a journal as the engine's own.
    virtual void ToEngineText(std::string& text) const = 0;

    // The identity of the entry of this name in directory, one that the
    // platform's file system opened, as such journals recorded it; false when
    // there is none.
    virtual bool Identify(IDirectory& directory, const char* name, FileIdentity& identity) const = 0;
};

// Where journals before version 3 held what version 3 holds: their text as
// it is, their identities as IDirectory::Identify gives them (POSIX, and the
// file systems of the tests).
class EarlierJournalsAsToday : public IEarlierJournals {
public:
    void ToEngineText(std::string&) const override {}
    bool Identify(IDirectory& directory, const char* name, FileIdentity& identity) const override {
        return directory.Identify(name, identity);
    }
};
