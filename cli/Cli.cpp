/*
 * Turns a parsed command line into one action and an exit status. RunCli answers help, version and
 * a wrong command line itself and hands an undo or a journal listing to their own functions; a run
 * alone goes on past the switch. Runs and undos each talk through a ConsoleHost, which is finished
 * before it is asked whether the protocol is incomplete. That answer and the outcome go to an
 * ExitStatusOf function, so the choice between 0, 1 and 2 depends on those values alone.
 */
#include "Cli.h"

#include <memory>

#include "CliTexts.h"
#include "ConsoleHost.h"
#include "DisplayText.h"
#include "Format.h"
#include "Journal.h"
#include "JournalListing.h"
#include "Run.h"
#include "Undo.h"

namespace {

int Undo(const CommandLine& commandLine, CliPlatform& platform, const CliStreams& streams) {
    ConsoleHost host(streams.in, streams.out, streams.err, platform.console);
    const UndoRequest request{commandLine.undoJournal, commandLine.settings.m_bSimulate != 0,
                              commandLine.settings.m_bNoAsk == 0};
    UndoOutcome outcome;
    if (platform.journals != nullptr) {
        outcome = UndoRun(request, *platform.journals, platform.fileSystem, platform.earlierJournals, host,
                          platform.clock);
    } else {
        // With no journal store there is no record to undo from, so UndoRun is not called and the
        // status becomes kExitTrouble.
        outcome.end = UndoEnd::Unreadable;
    }
    host.Finish();
    return ExitStatusOfUndo(outcome, host.ProtocolIncomplete());
}

// The help, and where the journals lie on this machine.
void WriteHelp(const CliPlatform& platform, ITextOutput& out) {
    out.Write(clitexts::kUsage);
    const std::string directory = platform.journals != nullptr ? platform.journals->Directory() : std::string();
    // An empty path, from a missing store or from Directory() itself, leaves the line out.
    if (!directory.empty()) {
        out.Write(Format(clitexts::kJournalDirectoryHere, Displayed(directory, platform.fileSystem.Rules()).c_str()));
    }
    out.Flush();
}

}  // namespace

int RunCli(int argc, const char* const argv[], CliPlatform& platform, const CliStreams& streams) {
    CommandLine commandLine = ParseCommandLine(argc, argv, platform.rules);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        WriteHelp(platform, streams.out);
        return kExitCompleted;
    case CommandLine::Action::Version:
        streams.out.Write(Format(clitexts::kVersion, KADRIX_VERSION));
        streams.out.Flush();
        return kExitCompleted;
    case CommandLine::Action::Wrong:
        streams.err.Write(commandLine.error + "\n");
        streams.err.Flush();
        return kExitCancelled;
    case CommandLine::Action::Undo:
        return Undo(commandLine, platform, streams);
    case CommandLine::Action::Journals:
        return ListJournalsOn(platform.journals, platform.fileSystem.Rules(), platform.earlierJournals, streams.out,
                              streams.err);
    case CommandLine::Action::Run:
        break;
    }

    // Stays null when there is no store or the command line wants no journal; RunScan then gets a
    // null pointer. Declared out here because the journal must outlive the run that writes to it.
    std::unique_ptr<Journal> journal;
    if (platform.journals != nullptr) {
        if (commandLine.journal == CommandLine::JournalTarget::File) {
            journal = std::make_unique<Journal>(*platform.journals, commandLine.journalFile);
        } else if (commandLine.journal == CommandLine::JournalTarget::User) {
            journal = std::make_unique<Journal>(*platform.journals);
        }
    }
    ConsoleHost host(streams.in, streams.out, streams.err, platform.console);
    // The settings come from the command line alone.
    GivenSettings settings(commandLine.settings);
    const RunOutcome outcome =
        RunScan(settings, host, platform.fileSystem, platform.clock, journal.get(), WithoutJournal::Refuse);
    // A console asks no question the user did not ask for: the way to run
    // without a journal is named instead.
    if (outcome.journalNotMade) host.ShowMessage(clitexts::kRunWithoutJournal, {}, BoxKind::Warning);
    host.Finish();
    return ExitStatusOfRun(outcome, host.ProtocolIncomplete());
}

// Failures outrank the way the undo ended: Stopped with one failed file gives 1, while Stopped
// with none failed, none unparsed and a full protocol gives 2.
int ExitStatusOfUndo(const UndoOutcome& outcome, bool protocolIncomplete) {
    // A file left under its new name for want of a rename back, or a record
    // that does not parse, is trouble, however the undo ended.
    if (outcome.counts.failed > 0 || outcome.counts.unparsed > 0 || protocolIncomplete) return kExitTrouble;
    switch (outcome.end) {
    case UndoEnd::Completed: return kExitCompleted;
    case UndoEnd::Stopped:
    case UndoEnd::NothingToUndo:
    case UndoEnd::Declined: return kExitCancelled;
    case UndoEnd::MarkFailed:
    case UndoEnd::Unreadable:
    case UndoEnd::InUse:
    // These four ends leave the switch and share the kExitTrouble below it.
    case UndoEnd::TopDirectoryGone: break;
    }
    return kExitTrouble;
}

// The order of the tests decides: a missing journal gives 1 even if the run did not complete, and
// a stopped run gives 2 even with three failed files, unlike an undo. Totals and incomplete
// outputs count only for a run that reached its end.
int ExitStatusOfRun(const RunOutcome& outcome, bool protocolIncomplete) {
    if (outcome.journalNotMade) return kExitTrouble;
    if (!outcome.completed || outcome.stopped) return kExitCancelled;
    const ScanTotals& totals = outcome.totals;
    const bool trouble = totals.failedFiles > 0 || totals.unlistedDirectories > 0 || outcome.logIncomplete ||
                         outcome.journalIncomplete || protocolIncomplete;
    return trouble ? kExitTrouble : kExitCompleted;
}
