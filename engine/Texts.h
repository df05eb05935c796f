#pragma once

// Every text a run shows, in one place. Formats are printf's.
//
// Encoding, at every seam of the engine (settings, file system, host, log):
// text is UTF-8, passed through unconverted; natively names are whatever
// bytes the file system holds. The Windows build converts at its edges only:
// UTF-16 for every Win32 call (win32/Utf16.h), Windows-1252 for the log file
// (win32/Win1252.h), and kadrix-cli's output (cli/Win32Main.cpp).
namespace texts {

inline constexpr char kBoxTitle[] = "Kadro für Windows";

inline constexpr char kStatusScanning[] = "Scanning...";
inline constexpr char kStatusCanceled[] = "SCAN CANCELED!";
inline constexpr char kStatusCompleted[] = "SCAN COMPLETED!";
inline constexpr char kStatusReadingDates[] = "Reading dates... %lld of %lld files";

inline constexpr char kNoPath[] =
    "Sie müssen einen Pfad eingeben um die Dateien dort umbenennen zu können.";
inline constexpr char kInvalidName[] =
    "Der Einleitungsname \"%s\" ist als Dateiname ungültig (enthält unerlaubte Zeichen).";
inline constexpr char kNoLogFile[] =
    "Zum protokollieren muss eine Protokolldatei angegeben werden.\n\n"
    "Wollen Sie trotzdem fortfahren (ohne Protokoll)?";
inline constexpr char kLogNotOpened[] = "Die Protokolldatei \"%s\" konnte nicht geöffnet werden.";
inline constexpr char kLogIncomplete[] = "Die Protokolldatei \"%s\" konnte nicht vollständig geschrieben werden.";
inline constexpr char kDemonstration[] = "This is only a DEMONSTRATION...";
inline constexpr char kLogFileLine[] = "LOGFILE: %s";
inline constexpr char kExaminedPaths[] = "EXAMINED PATHS: %d";
inline constexpr char kRenamableFiles[] = "RENAMABLE FILES: %d";
inline constexpr char kRenamedFiles[] = "RENAMED FILES: %d";

inline constexpr char kPathNotFound[] = "Der Pfad \"%s\" konnte nicht gefunden werden.";
inline constexpr char kConfirm[] =
    "Bitte beachten Sie: ALLE Dateien im Verzeichnis \"%s\" werden umbenannt!\n\n"
    "Möchten Sie fortfahren?\n\nPfad: %s\nDateien: %d";
inline constexpr char kConfirmRecursive[] =
    "Bitte beachten Sie: ALLE Dateien im Verzeichnis \"%s\" werden umbenannt!\n\n"
    "Möchten Sie fortfahren?\n\nPfad: %s\nPfade: %d\nDateien: %d";
inline constexpr char kHeaderPath[] = "PATH: %s";
inline constexpr char kHeaderStart[] = "START: %05lld";
// The number of a result line has at least four digits, a file name's five.
inline constexpr char kKeep[] = "\t%04lld - KEEP:  %s";
inline constexpr char kDone[] = "\t%04lld - DONE:  %s -> %s";
inline constexpr char kError[] = "\t%04lld - ERROR:  %s -> %s";

// Why a file got an ERROR line without a rename being tried.
inline constexpr char kReasonNumberTooLarge[] = "Number too large";
inline constexpr char kReasonNameTooLong[] = "File name too long";
// A name of more than one entry here (on Windows a colon: a stream of a
// file), which the undo could not give back.
inline constexpr char kReasonNameNotPlain[] = "Not a plain file name (':' or a path separator)";
inline constexpr char kReasonDirectoryNotPlain[] = "Not a plain directory name (':' or a path separator)";
// Files of a directory whose own name gives a prefix no file name may hold.
inline constexpr char kReasonInvalidPrefix[] = "Name prefix holds a character no file name may hold";
inline constexpr char kReasonOwnLog[] = "The run's own log file";
inline constexpr char kReasonOwnJournal[] = "The run's own journal";
inline constexpr char kReasonJournalFailed[] = "The journal could not be written";
// A directory that is not the one it was found as: its path leads elsewhere
// now, or the undo cannot reach it as the run's own.
inline constexpr char kReasonDirectoryGone[] = "Directory gone or replaced";
// A file whose name leads to another file than the one listed (or, for
// the undo, identified) just before its rename.
inline constexpr char kReasonAnotherFile[] = "Another file under its name now";
// A directory the undo could not open because the process has no handle
// left: what stands there may well be the run's own. A directory whose files
// the order could not all read for want of one: none of them is renamed.
inline constexpr char kReasonOutOfHandles[] = "Too many open files";

// The log file.
inline constexpr char kLogStart[] =
    "-------------------------------- START %02d.%02d.%04d, %02d:%02d:%02d ----------\n";
inline constexpr char kLogPath[] = "PATH: %s\n";
inline constexpr char kLogStartNumber[] = "START: %05d\n";
inline constexpr char kLogDemonstration[] = "This is only a DEMONSTRATION...\n\n";
inline constexpr char kLogNoDemonstration[] = "\n";
inline constexpr char kLogRenamable[] = "\nRENAMABLE FILES: %4d\n";
inline constexpr char kLogRenamed[] = "RENAMED FILES:     %4d\n";
inline constexpr char kLogEnd[] =
    "-------------------------------- END %02d.%02d.%04d, %02d:%02d:%02d ----------\n\n";

}  // namespace texts
