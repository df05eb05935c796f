#pragma once

#include <string>
#include <string_view>

// The key of the order by name natively: each character of the name, read
// as UTF-8, upper-cased by the C library's C.UTF-8 locale (towupper_l, one
// character to one, as Windows folds each UTF-16 unit); a byte that starts
// no valid sequence stays as it is. Where the locale is missing, only the
// letters a to z are folded.
void PosixOrderKey(std::string_view name, std::string& key);
