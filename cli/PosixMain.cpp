#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cli.h"
#include "PosixClock.h"
#include "PosixFileSystem.h"
#include "PosixJournalStore.h"

namespace {

std::string AbsolutePath(const std::string& directory) {
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string path(real);
    std::free(real);
    return path;
}

}  // namespace

int main(int argc, char* argv[]) {
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);

    PosixFileSystem fileSystem;
    PosixClock clock;
    PosixJournalStore journals;
    CliPlatform platform{fileSystem, clock, {kPosixPathRules, true, AbsolutePath}, &journals};
    return RunCli(argc, argv, platform, {stdin, stdout, stderr});
}
