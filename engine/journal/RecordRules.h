#pragma once

#include <string_view>

#include "PathRules.h"

// What a record may ask of an undo: no more than a run could have done.

// Whether name names one entry of the directory it is looked up in: no
// separator, not "." or "..", no NUL, and on Windows no colon (a drive, or a
// stream of the file).
bool NamesOneEntry(std::string_view name, const PathRules& rules);

// Whether a run gives oldName the new name: the old name's extension after
// at least five digits; both names each of one entry (NamesOneEntry).
bool IsRenameARunMakes(std::string_view oldName, std::string_view newName, const PathRules& rules);
