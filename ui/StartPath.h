#pragma once

#include <string>
#include <string_view>

// The directory of the command line's tail: without one pair of quotes that
// encloses the whole tail, as Explorer, a shortcut or a dropped folder hands
// over a path with a blank. A quote is never part of a Windows path; every
// other character stays, blanks outside the quotes included.
std::string StartPathFromTail(std::string_view tail);
