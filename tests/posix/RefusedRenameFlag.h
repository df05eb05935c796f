#pragma once

#include <functional>

// Runs body in a child process whose kernel answers every renameat2 call with
// error, as a kernel or file system without RENAME_NOREPLACE does. Returns what
// body returned, or -1 when the child could not refuse the call or died.
int RunWithRenameFlagRefused(int error, const std::function<int()>& body);
