#pragma once

#include <string>
#include <string_view>

// The Windows build's log file is Windows-1252, as it always was. A
// character that code page cannot hold is written as '?', never as a
// look-alike: "Ａ.jpg" must not read as the name of another file "A.jpg".
std::string ToWindows1252(std::string_view utf8);

// Windows-1252 text, as earlier versions wrote it, in UTF-8.
std::string FromWindows1252(std::string_view bytes);
