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
    "      --no-journal          write no journal\n"
    "      --undo[=JOURNAL]      undo the latest run not yet undone, or the run of\n"
    "                              JOURNAL, instead of a run; with -n show what it\n"
    "                              would do, with -a ask first\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n"
    "\n"
    "The protocol goes to standard output; messages, the reason for each file\n"
    "that could not be renamed, questions and the status line to standard error,\n"
    "and on a terminal a line that shows how far the run is. A question reads\n"
    "one line from standard input: y, yes, j or ja is Yes, anything else No.\n"
    "Ctrl+C stops the run after the file being renamed.\n"
    "Every real run writes a journal of its renames to the user's journal\n"
    "directory, which keeps the latest 20; an undo renames each file back only\n"
    "when it is still the file that was renamed and its old name is free.\n"
    "Exit status: 0 when every rename succeeded, 1 when a file could not be\n"
    "renamed, a directory could not be listed, the log could not be opened or\n"
    "written in full, the journal could not be made or written in full (a run\n"
    "then stops before a rename without its record), or the protocol could not\n"
    "be written in full, 2 when the run was cancelled or stopped or the command\n"
    "line was wrong. For an undo: 1 also when a file could not be renamed back,\n"
    "a directory of the run could not be reached, its top directory is gone or\n"
    "another one, or the journal could not be read or marked, 2 also when there\n"
    "was nothing to undo.\n";

inline constexpr char kVersion[] = "kadrix-cli %s\n";

inline constexpr char kUnknownOption[] = "kadrix-cli: unknown option '%s'";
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
// (texts::kStatusReadingDates) in place of the files.
inline constexpr char kProgress[] = "Scanning... %lld files, ";
inline constexpr char kProgressSeparator[] = ", ";
// Why a file of an ERROR line was not renamed: old name, new name, directory,
// the system's reason; the second form when there is no reason to give.
inline constexpr char kRenameFailed[] = "kadrix-cli: could not rename '%s' to '%s' in '%s': %s";
inline constexpr char kRenameFailedNoReason[] = "kadrix-cli: could not rename '%s' to '%s' in '%s'";
inline constexpr char kNullDeviceNotOpened[] = "kadrix-cli: /dev/null could not be opened: %s";
inline constexpr char kProtocolIncomplete[] =
    "kadrix-cli: the protocol could not be written in full to standard output: %s";

// What each option with a value takes, for the messages above: a setting's
// text ("a NAME of at most 200 characters") or number ("a NUMBER from 0 to
// 2000000000") by its value's name and limits, a journal file.
inline constexpr char kTextValue[] = "a %s of at most %d characters";
inline constexpr char kNumberValue[] = "a %s from %d to %d";
inline constexpr char kJournalValue[] = "a JOURNAL file";
inline constexpr char kUndoWithDirectory[] = "kadrix-cli: '--undo' takes no DIRECTORY, not '%s'";

}  // namespace clitexts
