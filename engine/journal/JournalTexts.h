#pragma once

// The texts of the journal and the undo. Formats are printf's.
namespace texts {

// Warnings of a run whose journal cannot be written.
inline constexpr char kJournalNotCreated[] = "Das Journal \"%s\" konnte nicht angelegt werden.";
// With kJournalNotCreated: the run renames nothing, or asks whether to go on
// without a way back (No the default).
inline constexpr char kNothingRenamedWithoutJournal[] =
    "%s Ohne Journal ließe sich der Lauf nicht rückgängig machen; es wurde nichts umbenannt.";
inline constexpr char kRenameWithoutJournal[] =
    "%s\n\nTrotzdem umbenennen? Dieser Lauf lässt sich dann nicht rückgängig machen.";
inline constexpr char kJournalStoppedRun[] =
    "Das Journal \"%s\" konnte nicht weiter geschrieben werden. Der Lauf wurde angehalten; was er umbenannt "
    "hat, lässt sich rückgängig machen.";
inline constexpr char kJournalIncomplete[] =
    "Das Journal \"%s\" konnte nicht vollständig geschrieben werden. Dieser Lauf lässt sich nicht "
    "vollständig rückgängig machen.";

// The undo's boxes.
inline constexpr char kUndoQuestion[] =
    "Den Lauf vom %02d.%02d.%04d, %02d:%02d:%02d rückgängig machen?\n\nPfad: %s\nUmbenennungen: %d";
inline constexpr char kUndoQuestionUnfinished[] =
    "Den Lauf vom %02d.%02d.%04d, %02d:%02d:%02d rückgängig machen? Er wurde nicht beendet.\n\n"
    "Pfad: %s\nUmbenennungen: bis zu %d";
inline constexpr char kNothingToUndo[] = "Es gibt keinen Lauf, der sich rückgängig machen lässt.";
inline constexpr char kAlreadyUndone[] =
    "Der Lauf vom %02d.%02d.%04d, %02d:%02d:%02d ist schon rückgängig gemacht. Es gibt nichts "
    "rückgängig zu machen.";
inline constexpr char kNoRenames[] =
    "Der Lauf vom %02d.%02d.%04d, %02d:%02d:%02d hat keine Datei umbenannt. Es gibt nichts "
    "rückgängig zu machen.";
// A run holds its journal locked, and so does an undo of it.
inline constexpr char kJournalInUse[] =
    "Das Journal \"%s\" gehört zu einem Lauf, der noch läuft, oder wird gerade rückgängig gemacht. Es wurde "
    "nichts rückgängig gemacht.";
inline constexpr char kJournalUnreadable[] = "Das Journal \"%s\" konnte nicht gelesen werden.";
inline constexpr char kNotAJournal[] = "Die Datei \"%s\" ist kein Journal von Kadrix.";
inline constexpr char kTopDirectoryGone[] =
    "Das Verzeichnis \"%s\" des Laufs ist nicht mehr da oder wurde verschoben. Es wurde nichts rückgängig "
    "gemacht.";
inline constexpr char kJournalNotMarked[] =
    "Das Journal \"%s\" konnte nicht als rückgängig gemacht markiert werden.";

// The undo's status and protocol lines.
inline constexpr char kStatusUndoing[] = "Undoing...";
inline constexpr char kUndoJournalLine[] = "JOURNAL: %s";
inline constexpr char kUndone[] = "\t%04lld - UNDONE:  %s -> %s";
inline constexpr char kLeftGone[] = "\t%04lld - LEFT:  %s -> %s (gone)";
inline constexpr char kLeftAnotherFile[] = "\t%04lld - LEFT:  %s -> %s (another file now)";
inline constexpr char kLeftOldNameTaken[] = "\t%04lld - LEFT:  %s -> %s (old name taken)";
inline constexpr char kLeftNotRenamed[] = "\t%04lld - LEFT:  %s -> %s (has its old name)";
inline constexpr char kUndoError[] = "\t%04lld - ERROR:  %s -> %s";
// Records no run could have written are never followed.
inline constexpr char kRefusedOutside[] = "\t%04lld - REFUSED:  %s -> %s (not in the run's directory)";
inline constexpr char kRefusedName[] = "\t%04lld - REFUSED:  %s -> %s (not a rename a run makes)";
// Records that do not parse, with their fields as they stand.
inline constexpr char kRefusedNotARecord[] = "\t%04lld - REFUSED:  %s -> %s (record does not parse)";
inline constexpr char kRefusedIdentity[] = "\t%04lld - REFUSED:  %s -> %s (identity does not parse)";
inline constexpr char kRefusedEscape[] = "\t%04lld - REFUSED:  %s -> %s (name does not parse)";
inline constexpr char kUndoneFiles[] = "UNDONE FILES: %d";
inline constexpr char kLeftFiles[] = "LEFT FILES: %d";

}  // namespace texts
