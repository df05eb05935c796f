#pragma once

#include <string_view>

#include "JournalReader.h"
#include "PathRules.h"

// What a record may ask of an undo: no more than a run could have done.
enum class RecordFault {
    None,
    OutsideTop,  // its names lie outside the run's directory, or in two directories
    NotARunsName,  // not plain names, or a new name no run gives the old one
};

// Whether name names one entry of the directory it is looked up in: no
// separator, not "." or "..", no NUL, and on Windows no colon (a drive, or a
// stream of the file).
bool NamesOneEntry(std::string_view name, const PathRules& rules);

// The new name a run gives: the old name's extension after at least five
// digits; both plain names (no separator, no "." or "..", no NUL).
RecordFault CheckNames(std::string_view oldName, std::string_view newName, const PathRules& rules);

// Places the records of a journal of version 1, which named files by full
// paths, in directories under its top as version 2 does; a record outside
// the top is left where it is and gets this fault.
void PlaceFullPathRecords(JournalContents& journal, const PathRules& rules, std::vector<RecordFault>& faults);
