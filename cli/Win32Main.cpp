#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cli.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"

namespace {

std::string AbsolutePath(const std::string& directory) {
    char full[_MAX_PATH];
    return _fullpath(full, directory.c_str(), sizeof full) != nullptr ? std::string(full) : directory;
}

}  // namespace

int main(int argc, char* argv[]) {
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);

    Win32FileSystem fileSystem;
    Win32Clock clock;
    Win32JournalStore journals;
    // Arguments and texts are Windows-1252, one byte a character.
    CliPlatform platform{fileSystem, clock, {kWindowsPathRules, false, AbsolutePath}, &journals};
    return RunCli(argc, argv, platform, {stdin, stdout, stderr});
}
