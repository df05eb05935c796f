/*
 * Gives the files of a journaled run their old names back. UndoRun finds the journal, asks where
 * it has to, and lets an Undoer go through the records from last to first. UndoRecord compares
 * names and identities with what is on disk before it renames, and its verdict is both reported as
 * a line and counted. A simulated undo takes the same way, but UndoFiles keeps its renames in
 * memory. The journal is marked undone only after a full, real pass in which no rename failed.
 */
#include "Undo.h"

#include <unordered_map>

#include "DisplayText.h"
#include "Format.h"
#include "JournalNames.h"
#include "JournalTexts.h"
#include "PathRules.h"
#include "Texts.h"
#include "Warning.h"

namespace {

// Why a journal has nothing to undo, naming its run by its start.
std::string NothingInRun(bool undone, const LocalTime& t) {
    return undone ? Format(texts::kAlreadyUndone, t.day, t.month, t.year, t.hour, t.minute, t.second)
                  : Format(texts::kNoRenames, t.day, t.month, t.year, t.hour, t.minute, t.second);
}

// The file system as the undo sees it. A simulated undo notes its renames
// instead of making them, so that a later record sees a name it freed.
class UndoFiles {
public:
    UndoFiles(IFileSystem& fileSystem, bool simulate) : m_fileSystem(fileSystem), m_simulate(simulate) {}

    bool Identify(const std::string& path, FileIdentity& identity) {
        // A note goes before the file system, which in a simulation still shows every file under
        // its new name.
        if (m_simulate) {
            const auto noted = m_noted.find(Key(path));
            if (noted != m_noted.end()) {
                identity = noted->second.identity;
                return noted->second.exists;
            }
        }
        return m_fileSystem.Identify(path, identity);
    }

    RenameResult Rename(const std::string& from, const std::string& to) {
        if (!m_simulate) return m_fileSystem.Rename(from, to);
        FileIdentity identity;
        if (Identify(to, identity)) return RenameResult::TargetExists;
        // Fills identity again, now with that of the file to move; the note under the old name
        // carries it on, so that later records can compare it.
        if (!Identify(from, identity)) return RenameResult::Failed;
        m_noted[Key(to)] = {true, identity};
        m_noted[Key(from)] = {false, {}};
        return RenameResult::Done;
    }

private:
    struct Noted {
        // False for a name that a simulated rename freed; identity is then empty.
        bool exists;
        FileIdentity identity;
    };

    std::string Key(const std::string& path) const {
        std::string key;
        m_fileSystem.NameKey(path, key);
        return key;
    }

    IFileSystem& m_fileSystem;
    bool m_simulate;
    // Holds only names a simulated rename touched; it stays empty in a real undo.
    std::unordered_map<std::string, Noted> m_noted;
};

// Undone and Failed have counters of their own. The other verdicts count as left: the undo found a
// reason not to move the file.
enum class Verdict { Undone, Gone, AnotherFile, OldNameTaken, NotRenamed, Failed };

// Renames only when the new name still leads to the file the record identifies and the old name is
// free. Both are asked through UndoFiles, so that a simulation comes to its verdicts with its
// earlier renames counted in.
Verdict UndoRecord(UndoFiles& files, const JournalRecord& record) {
    FileIdentity found;
    if (!files.Identify(record.newPath, found)) {
        // A record is written before its rename: the rename may never have come.
        const bool atOldName = files.Identify(record.oldPath, found) && found == record.identity;
        // NotRenamed also covers a file that an earlier undo of the same journal already gave
        // back.
        return atOldName ? Verdict::NotRenamed : Verdict::Gone;
    }
    if (found != record.identity) return Verdict::AnotherFile;
    if (files.Identify(record.oldPath, found)) return Verdict::OldNameTaken;
    switch (files.Rename(record.newPath, record.oldPath)) {
    case RenameResult::Done: return Verdict::Undone;
    // The old name can be taken between the check above and the rename; this gives the same
    // verdict as finding it taken at once.
    case RenameResult::TargetExists: return Verdict::OldNameTaken;
    case RenameResult::Failed: break;
    }
    return Verdict::Failed;
}

// All formats get the number, the new name and the old name in this order, so the text of a new
// verdict must take them likewise.
std::string LineFor(Verdict verdict, int number, const char* newName, const char* oldName) {
    switch (verdict) {
    case Verdict::Undone: return Format(texts::kUndone, number, newName, oldName);
    case Verdict::Gone: return Format(texts::kLeftGone, number, newName, oldName);
    case Verdict::AnotherFile: return Format(texts::kLeftAnotherFile, number, newName, oldName);
    case Verdict::OldNameTaken: return Format(texts::kLeftOldNameTaken, number, newName, oldName);
    case Verdict::NotRenamed: return Format(texts::kLeftNotRenamed, number, newName, oldName);
    case Verdict::Failed: break;
    }
    return Format(texts::kUndoError, number, newName, oldName);
}

// The directory a full path lies in, up to and including its last separator.
std::size_t DirectoryLength(const std::string& path, const PathRules& rules) {
    // For "/a/b/x.txt" this is 5, the length of "/a/b/", so the bare name begins at that index.
    const PathParts parts = SplitPath(path, rules);
    return parts.drive.size() + parts.directory.size();
}

class Undoer {
public:
    // Keeps references to the file system and the host, which must both outlive it.
    Undoer(IFileSystem& fileSystem, IRunHost& host, bool simulate)
        : m_rules(fileSystem.Rules()), m_host(host), m_files(fileSystem, simulate) {}

    // Goes through the records, last first; false when stopped.
    bool UndoRecords(const JournalContents& journal, UndoCounts& counts);

private:
    void Report(int number, Verdict verdict, const JournalRecord& record);

    const PathRules& m_rules;
    IRunHost& m_host;
    UndoFiles m_files;
    std::string m_directory;  // of the records reported last
};

bool Undoer::UndoRecords(const JournalContents& journal, UndoCounts& counts) {
    long long handled = 0;
    // Last first, because a later rename may use a name an earlier one freed. After 1: b -> c and
    // 2: a -> b, the file at b must go back to a before the one at c can go back to b.
    for (std::size_t i = journal.records.size(); i-- > 0;) {
        const JournalRecord& record = journal.records[i];
        const Verdict verdict = UndoRecord(m_files, record);
        // The number is the record's place in the journal, counted from 1: three records are
        // reported as 3, 2, 1.
        Report(static_cast<int>(i + 1), verdict, record);
        if (verdict == Verdict::Undone) {
            ++counts.undone;
        } else if (verdict == Verdict::Failed) {
            ++counts.failed;
        } else {
            ++counts.left;
        }
        m_host.ShowProgress({++handled, m_directory});
        // Asked after a record is renamed, reported and counted, so lines and counts agree on a
        // stop. A stop during the last record still returns false, and UndoRun then leaves the
        // journal unmarked.
        if (m_host.StopRequested()) return false;
    }
    return true;
}

void Undoer::Report(int number, Verdict verdict, const JournalRecord& record) {
    const std::size_t newLength = DirectoryLength(record.newPath, m_rules);
    const std::size_t oldLength = DirectoryLength(record.oldPath, m_rules);
    // A new path header comes whenever the directory differs from that of the record before.
    // m_directory starts empty, so the first record gets one too, and a directory met again later
    // gets another.
    if (record.newPath.compare(0, newLength, m_directory) != 0 || m_directory.size() != newLength) {
        m_directory = record.newPath.substr(0, newLength);
        m_host.AppendLine("", true);
        const std::string shown = Displayed(DirectoryPathOf(m_directory), m_rules);
        m_host.AppendLine(Format(texts::kHeaderPath, shown.c_str()), true);
        m_host.AppendLine("", true);
    }
    // A renamed file stays in its directory; a record that says otherwise shows the whole old path.
    const bool sameDirectory = oldLength == newLength && record.oldPath.compare(0, oldLength, m_directory) == 0;
    const std::string oldShown = Displayed(sameDirectory ? record.oldPath.substr(oldLength) : record.oldPath, m_rules);
    const std::string newShown = Displayed(record.newPath.substr(newLength), m_rules);
    m_host.AppendLine(LineFor(verdict, number, newShown.c_str(), oldShown.c_str()), true);
}

// Whether the run renamed anything. A run that was killed has no count:
// each record may have been a rename.
bool HasRenames(const JournalContents& journal) {
    // In a run that ended, the count decides and not the records: one whose renames all failed has
    // records but a count of 0.
    return journal.ended ? journal.renamedFiles > 0 : !journal.records.empty();
}

// The journal to undo, or false after saying why there is none.
bool FindJournal(const UndoRequest& request, IJournalStore* store, IRunHost& host, UndoOutcome& outcome,
                 JournalContents& contents) {
    // A journal asked for by path is the only one tried, and each reason against it has its own
    // warning. Without a path, the latest journal with something to undo is taken and the others
    // are passed over silently.
    if (!request.journal.empty()) {
        switch (ReadJournal(request.journal, contents)) {
        case JournalReadResult::Unreadable:
            Warn(host, Format(texts::kJournalUnreadable, request.journal.c_str()));
            outcome.unreadable = true;
            return false;
        case JournalReadResult::NotAJournal:
            Warn(host, Format(texts::kNotAJournal, request.journal.c_str()));
            // The outcome does not tell this from an unreadable file; only the warning does.
            outcome.unreadable = true;
            return false;
        case JournalReadResult::Read: break;
        }
        if (contents.undone || !HasRenames(contents)) {
            Warn(host, NothingInRun(contents.undone, contents.started));
            outcome.nothingToUndo = true;
            return false;
        }
        outcome.journal = request.journal;
        return true;
    }
    // Having no store ends like a store without a fitting journal: nothing to undo.
    if (store != nullptr) {
        for (const std::string& path : JournalsLatestFirst(*store)) {
            if (ReadJournal(path, contents) != JournalReadResult::Read) continue;
            // A run that renamed nothing has nothing to give back.
            if (contents.undone || !HasRenames(contents)) continue;
            outcome.journal = path;
            return true;
        }
    }
    Warn(host, texts::kNothingToUndo);
    outcome.nothingToUndo = true;
    return false;
}

bool Confirmed(IRunHost& host, const JournalContents& journal) {
    const LocalTime& t = journal.started;
    // An unfinished run has no count of its renames, so its question gives the number of records,
    // the most there can have been.
    const std::string question =
        journal.ended ? Format(texts::kUndoQuestion, t.day, t.month, t.year, t.hour, t.minute, t.second,
                               journal.topDirectory.c_str(), journal.renamedFiles)
                      : Format(texts::kUndoQuestionUnfinished, t.day, t.month, t.year, t.hour, t.minute, t.second,
                               journal.topDirectory.c_str(), static_cast<int>(journal.records.size()));
    // Every answer but Yes cancels.
    return host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

}  // namespace

UndoOutcome UndoRun(const UndoRequest& request, IJournalStore* store, IFileSystem& fileSystem, IRunHost& host,
                    IClock& clock) {
    host.SetStatus(texts::kStatusUndoing);
    // Cleared before the search, so that a warning from FindJournal stays in the list.
    host.ClearProtocol();

    UndoOutcome outcome;
    JournalContents journal;
    // The question names the run, so it can come only after the journal is found. A simulation
    // changes no file and does not ask.
    if (!FindJournal(request, store, host, outcome, journal) ||
        (request.ask && !request.simulate && !Confirmed(host, journal))) {
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }

    if (request.simulate) host.AppendLine(texts::kDemonstration, true);
    host.AppendLine(Format(texts::kUndoJournalLine, outcome.journal.c_str()), true);
    Undoer undoer(fileSystem, host, request.simulate);
    outcome.stopped = !undoer.UndoRecords(journal, outcome.counts);
    outcome.completed = !outcome.stopped;

    host.AppendLine("", true);
    host.AppendLine(Format(texts::kUndoneFiles, outcome.counts.undone), true);
    // Failed files are shown among those left: 2 left and 1 failed give 3.
    host.AppendLine(Format(texts::kLeftFiles, outcome.counts.left + outcome.counts.failed), true);

    // A file that could not go back (in use, say) leaves the journal open:
    // another undo tries it again and finds the others under their old names.
    if (outcome.completed && !request.simulate && outcome.counts.failed == 0 &&
        !MarkJournalUndone(outcome.journal, journal, clock.Now(), outcome.counts)) {
        // The files have their old names all the same, so the undo still ends as completed.
        Warn(host, Format(texts::kJournalNotMarked, outcome.journal.c_str()));
        outcome.markFailed = true;
    }
    host.SetStatus(outcome.completed ? texts::kStatusCompleted : texts::kStatusCanceled);
    return outcome;
}
