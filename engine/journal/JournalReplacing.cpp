/*
 * Empties a file for a new journal only after judging its first bytes; a failed read leaves it as
 * it is.
 */
#include "JournalReplacing.h"

#include "JournalFormat.h"

bool JournalMayReplace(std::string_view firstBytes) {
    const std::string_view magic = journal_format::kMagic;
    return firstBytes.empty() || (firstBytes.size() > magic.size() && firstBytes.compare(0, magic.size(), magic) == 0 &&
                                  firstBytes[magic.size()] == '\t');
}

bool EmptyForJournal(IReplaceableJournalFile& file) {
    char start[kJournalStartBytes];
    std::size_t got = 0;
    // A read may give less than asked, so the pieces are joined until the buffer is full or the
    // file ends.
    while (got < sizeof start) {
        const long long read = file.Read(start + got, sizeof start - got);
        if (read < 0) return false;
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    return JournalMayReplace(std::string_view(start, got)) && file.Empty();
}
