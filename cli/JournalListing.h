#pragma once

#include "EarlierJournals.h"
#include "JournalStore.h"
#include "PathRules.h"
#include "TextOutput.h"

// kadrix-cli --journals: the journals of the user's journal directory, the
// latest first, one a line on out. Names and paths are shown as the
// protocol shows them. Returns the exit status.
int ListJournalsOn(IJournalStore* store, const PathRules& rules, const IEarlierJournals& earlier, ITextOutput& out,
                   ITextOutput& err);
