#pragma once

#include <string>

#include "EarlierJournals.h"

// What Windows journals before version 3 meant: their text in Windows-1252,
// a file named by its size, creation and last-write time.
class Win32EarlierJournals : public IEarlierJournals {
public:
    void ToEngineText(std::string& text) const override;
    // directory: one the Win32 file system opened; any other has none of
    // those identities to give.
    bool Identify(IDirectory& directory, const char* name, FileIdentity& identity) const override;
};
