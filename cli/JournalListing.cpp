/*
 * Prints one line for each journal that ListJournals returns, in its order, on out, and sends
 * remarks to err. LineOf builds a line from the time, the state and the displayed paths, and
 * ListJournalsOn turns the success of the writes into the exit status.
 */
#include "JournalListing.h"

#include <cstring>

#include "Cli.h"
#include "CliTexts.h"
#include "DisplayText.h"
#include "Format.h"
#include "JournalList.h"

namespace {

// "2026-12-18_09-05-07.123", as a journal's name writes the time, read as
// "2026-12-18 09:05:07.123".
std::string ShownTime(std::string time) {
    // The "_" sits at index 10, so the date's dashes at 4 and 7 stay and the time's at 13 and 16
    // become colons.
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (time[i] == '_') time[i] = ' ';
        else if (time[i] == '-' && i > 10) time[i] = ':';
    }
    return time;
}

const char* StateOf(const JournalSummary& journal) {
    switch (journal.read) {
    case JournalReadResult::Read: return journal.undone ? clitexts::kListedUndone : clitexts::kListedNotUndone;
    case JournalReadResult::InUse: return clitexts::kListedInUse;
    case JournalReadResult::NotAJournal:
    case JournalReadResult::Unreadable: break;
    }
    return clitexts::kListedUnreadable;
}

std::string LineOf(const JournalSummary& journal, const PathRules& rules) {
    // Both stay empty for a journal that was not read, whose line shows only time, state and path.
    std::string top, renames;
    if (journal.read == JournalReadResult::Read) {
        top = Displayed(journal.topDirectory, rules);
        renames = Format(journal.ended ? clitexts::kListedRenames : clitexts::kListedRenamesUnfinished,
                         journal.renames);
    }
    return Format(clitexts::kListedJournal, ShownTime(journal.time).c_str(), top.c_str(), renames.c_str(),
                  StateOf(journal), Displayed(journal.path, rules).c_str());
}

}  // namespace

int ListJournalsOn(IJournalStore* store, const PathRules& rules, const IEarlierJournals& earlier, ITextOutput& out,
                   ITextOutput& err) {
    const std::vector<JournalSummary> journals =
        store != nullptr ? ListJournals(*store, rules, earlier) : std::vector<JournalSummary>();
    bool written = true;
    // Write stands left of &&, so later lines are still tried after a failure, and the failure is
    // kept.
    for (const JournalSummary& journal : journals) written = out.Write(LineOf(journal, rules)) && written;
    written = out.Flush() && written;
    if (!written) {
        err.Write(Format(clitexts::kProtocolIncomplete, std::strerror(out.Error())) + "\n");
    } else if (journals.empty()) {
        // A null store counts as an empty list, with an empty directory in the message; finding no
        // journals still returns kExitCompleted.
        const std::string directory = store != nullptr ? Displayed(store->Directory(), rules) : std::string();
        err.Write(Format(clitexts::kNoJournals, directory.c_str()) + "\n");
    }
    err.Flush();
    return written ? kExitCompleted : kExitTrouble;
}
