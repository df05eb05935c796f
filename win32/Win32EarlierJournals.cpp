/*
 * Converts older journals' text in place and identifies files through the concrete Win32
 * directory.
 */
#include "Win32EarlierJournals.h"

#include "Ascii.h"
#include "Win1252.h"
#include "Win32Directory.h"

void Win32EarlierJournals::ToEngineText(std::string& text) const {
    if (IsAsciiText(text)) return;
    text = FromWindows1252(text);
}

bool Win32EarlierJournals::Identify(IDirectory& directory, const char* name, FileIdentity& identity) const {
    // Null for another kind of directory, and identity then stays untouched.
    auto* const opened = dynamic_cast<Win32Directory*>(&directory);
    return opened != nullptr && opened->IdentifyBySizeAndTimes(name, identity);
}
