#pragma once

#include <string_view>

#include "PathRules.h"

// What a run may name, and so what a record may ask of an undo: no more than
// a run could have done. The run, the undo and the prefix check all go by
// these, so that no rename is made that the undo would refuse.

// Whether name names one entry of the directory it is looked up in: no
// separator, not "." or "..", no NUL, and on Windows no colon (a drive, or a
// stream of the file).
bool NamesOneEntry(std::string_view name, const PathRules& rules);

// Whether a run gives oldName the new name: the old name's extension after
// at least five digits; both names each of one entry (NamesOneEntry).
bool IsRenameARunMakes(std::string_view oldName, std::string_view newName, const PathRules& rules);

// Whether a name prefix, typed or derived from a directory's name, holds no
// character a Windows file name cannot hold (control characters among them)
// and none that would move a target out of its directory. Stricter than
// NamesOneEntry, on every platform: a prefix it passes, digits and the
// extension of a name of one entry make a name of one entry.
bool IsValidPrefix(std::string_view prefix);
