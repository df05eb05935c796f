#pragma once

// Every text of the command line's own, in one place. Formats are printf's.
namespace clitexts {

inline constexpr char kUsage[] =
    "Usage: kadrix-cli [OPTION]... DIRECTORY\n"
    "Renumber the files of DIRECTORY: each file whose extension passes the filter\n"
    "becomes NAME, a running number of at least five digits and its own extension.\n"
    "\n"
    "  -N, --name=NAME           the name before the numbers, at most 200 characters;\n"
    "                              without it, the name derived from DIRECTORY\n"
    "  -s, --start=NUMBER        the first number, 0 to 2000000000 (default 0)\n"
    "  -f, --filter=LIST         the extensions to renumber, each followed by '|'\n"
    "                              (default .JPG|.GIF|.BMP|)\n"
    "  -r, --recurse             renumber the subdirectories too\n"
    "  -d, --like-directory      name the files of a subdirectory after it\n"
    "      --continue-numbering  go on numbering in each subdirectory instead of\n"
    "                              starting again\n"
    "  -k, --keep-taken          keep a file whose new name is taken, or whose\n"
    "                              name already is a smaller number\n"
    "  -a, --ask                 ask before renaming the files of a directory\n"
    "  -n, --dry-run             show what would be done, rename nothing\n"
    "  -l, --log=FILE            append the run to the log FILE\n"
    "      --order=ORDER         the order of the numbers in each directory: listed\n"
    "                              (as the directory lists them, the default), name\n"
    "                              (as file managers sort names: numbers by their\n"
    "                              value, letters without regard to case), taken\n"
    "                              (the date a photo was taken, else its last\n"
    "                              write) or modified (the moment of its last write)\n"
    "      --journal=FILE        write the run's journal to FILE instead of the\n"
    "                              journal directory: a new or empty file, or a\n"
    "                              journal, which it replaces\n"
    "      --no-journal          write no journal: the run cannot be undone\n"
    "      --undo[=JOURNAL]      undo the latest run not yet undone, or the run of\n"
    "                              JOURNAL, instead of a run; with -n show what it\n"
    "                              would do, with -a ask first, with --journal=FILE\n"
    "                              undo the run of FILE; no other option applies\n"
    "      --journals            list the journal directory's journals, the latest\n"
    "                              first, one a line: start, top directory, files\n"
    "                              renamed, whether undone, the JOURNAL file\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n"
    "\n"
    "The protocol goes to standard output; messages, the reason for each file\n"
    "that could not be renamed, questions and the status line to standard error,\n"
    "and on a terminal a line that shows how far the run is. A question reads\n"
    "one line from standard input: y, yes, j or ja is Yes, anything else No.\n"
    "Ctrl+C stops the run after the file being renamed.\n"
    "Every real run writes a journal of its renames to the user's journal\n"
    "directory ($XDG_STATE_HOME/kadrix/journal, by default\n"
    "~/.local/state/kadrix/journal, on Linux; %LOCALAPPDATA%\\Kadrix\\journal on\n"
    "Windows), which keeps the latest 20; a run whose journal cannot be made\n"
    "renames nothing (--no-journal runs without one). An undo renames each file\n"
    "back only when it is still the file that was renamed and its old name is\n"
    "free.\n"
    "Exit status: 0 when every rename succeeded, 1 when a file could not be\n"
    "renamed, a directory could not be listed, the log could not be opened or\n"
    "written in full, the journal could not be made (nothing is renamed) or\n"
    "written in full (a run then stops before a rename without its record), or\n"
    "the protocol could not be written in full, 2 when the run was cancelled or\n"
    "stopped or the command line was wrong. For an undo: 1 also when a file\n"
    "could not be renamed back, a directory of the run could not be reached,\n"
    "its top directory is gone or another one, or the journal could not be read\n"
    "or marked, 2 also when there was nothing to undo.\n";

// After the help: the journal directory of this user.
inline constexpr char kJournalDirectoryHere[] = "Journal directory: %s\n";

inline constexpr char kVersion[] = "kadrix-cli %s\n";

inline constexpr char kUnknownOption[] = "kadrix-cli: unknown option '%s'\nTry 'kadrix-cli --help' for more information.";
inline constexpr char kAmbiguousOption[] = "kadrix-cli: option '%s' is ambiguous: %s";
inline constexpr char kNeedsValue[] = "kadrix-cli: option '--%s' needs %s";
inline constexpr char kWrongValue[] = "kadrix-cli: option '--%s' takes %s, not '%s'";
inline constexpr char kTooLong[] = "kadrix-cli: option '--%s' takes %s, not %d";
inline constexpr char kNoValue[] = "kadrix-cli: option '--%s' takes no value";
inline constexpr char kMissingDirectory[] = "kadrix-cli: missing DIRECTORY (see 'kadrix-cli --help')";
inline constexpr char kExtraOperand[] = "kadrix-cli: one DIRECTORY only, not also '%s'";
inline constexpr char kDirectoryTooLong[] = "kadrix-cli: DIRECTORY takes at most %d characters, not %d";
inline constexpr char kDerivedNameTooLong[] =
    "kadrix-cli: the name derived from DIRECTORY takes at most %d characters, not %d; give one with '--name'";

// A run on the console.
// The progress line: the files handled so far, then the directory being
// scanned; while dates are read for the order, those read of how many
// (texts::kStatusReadingDates) in place of the files; an undo's records
// handled of how many.
inline constexpr char kProgress[] = "%s %lld files, ";
inline constexpr char kUndoProgress[] = "%s %lld of %lld records, ";
inline constexpr char kProgressSeparator[] = ", ";
// Why a file of an ERROR line was not renamed: old name, new name, directory,
// the system's reason; the second form when there is no reason to give.
inline constexpr char kRenameFailed[] = "kadrix-cli: could not rename '%s' to '%s' in '%s': %s";
inline constexpr char kRenameFailedNoReason[] = "kadrix-cli: could not rename '%s' to '%s' in '%s'";
inline constexpr char kNullDeviceNotOpened[] = "kadrix-cli: /dev/null could not be opened: %s";
// After a run that renamed nothing for want of its journal.
inline constexpr char kRunWithoutJournal[] =
    "kadrix-cli: nothing was renamed; '--no-journal' renames without a journal, and so without a way back";
inline constexpr char kProtocolIncomplete[] =
    "kadrix-cli: the protocol could not be written in full to standard output: %s";

// What each option with a value takes, for the messages above: a setting's
// text ("a NAME of at most 200 characters") or number ("a NUMBER from 0 to
// 2000000000") by its value's name and limits, a journal file.
inline constexpr char kTextValue[] = "a %s of at most %d characters";
inline constexpr char kNumberValue[] = "a %s from %d to %d";
inline constexpr char kJournalValue[] = "a JOURNAL file";
inline constexpr char kUndoWithDirectory[] = "kadrix-cli: '--undo' takes no DIRECTORY, not '%s'";
inline constexpr char kNotForUndo[] = "kadrix-cli: option '%s' does not apply to '--undo'";
inline constexpr char kTwoJournalsToUndo[] = "kadrix-cli: '--undo=JOURNAL' and '--journal' name two journals";
inline constexpr char kNotForListing[] = "kadrix-cli: option '%s' does not apply to '--journals'";
inline constexpr char kListingWithDirectory[] = "kadrix-cli: '--journals' takes no DIRECTORY, not '%s'";

// kadrix-cli --journals, one line a journal: start, top directory, renames,
// state and the journal's own path, separated by tabs (a name's tab shows as \t).
inline constexpr char kListedJournal[] = "%s\t%s\t%s\t%s\t%s\n";
inline constexpr char kListedRenames[] = "%d renamed";
inline constexpr char kListedRenamesUnfinished[] = "up to %d renamed, unfinished";
inline constexpr char kListedUndone[] = "undone";
inline constexpr char kListedNotUndone[] = "not undone";
inline constexpr char kListedInUse[] = "in use";
inline constexpr char kListedUnreadable[] = "unreadable";
inline constexpr char kNoJournals[] = "kadrix-cli: no journal in '%s'";

}  // namespace clitexts
