#include "Cli.h"

#include "CliTexts.h"
#include "ConsoleHost.h"
#include "Run.h"

int RunCli(int argc, const char* const argv[], CliPlatform& platform, const CliStreams& streams) {
    CommandLine commandLine = ParseCommandLine(argc, argv, platform.rules);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(clitexts::kUsage, streams.out);
        return kExitCompleted;
    case CommandLine::Action::Version:
        std::fprintf(streams.out, clitexts::kVersion, KADRIX_VERSION);
        return kExitCompleted;
    case CommandLine::Action::Wrong:
        std::fprintf(streams.err, "%s\n", commandLine.error.c_str());
        return kExitCancelled;
    case CommandLine::Action::Run:
        break;
    }

    ConsoleHost host(streams.in, streams.out, streams.err);
    const RunOutcome outcome = RunScan(commandLine.settings, host, platform.fileSystem, platform.clock);
    host.Finish();
    if (!outcome.completed) return kExitCancelled;
    if (outcome.totals.failedFiles > 0 || outcome.totals.unlistedDirectories > 0) return kExitTrouble;
    return kExitCompleted;
}
