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

    ConsoleHost host(streams.in, streams.out, streams.err, platform.console, platform.rules.utf8);
    const RunOutcome outcome = RunScan(commandLine.settings, host, platform.fileSystem, platform.clock);
    host.Finish();
    return ExitStatusOfRun(outcome, host.ProtocolIncomplete());
}

int ExitStatusOfRun(const RunOutcome& outcome, bool protocolIncomplete) {
    if (!outcome.completed || outcome.stopped) return kExitCancelled;
    const ScanTotals& totals = outcome.totals;
    const bool trouble = totals.failedFiles > 0 || totals.unlistedDirectories > 0 || outcome.logIncomplete ||
                         outcome.journalIncomplete || protocolIncomplete;
    return trouble ? kExitTrouble : kExitCompleted;
}
