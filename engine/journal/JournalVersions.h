#pragma once

#include "EarlierJournals.h"
#include "JournalReader.h"
#include "PathRules.h"

// Brings a journal of this version, as its lines were read, into today's
// shape: text in the engine's own, records of full paths placed in
// directories under the top, and the way its records' identities are asked
// for and compared. The reader's own part.
void IntoTodaysShape(int version, const PathRules& rules, const IEarlierJournals& earlier, JournalContents& journal);
