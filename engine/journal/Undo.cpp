#include "Undo.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "DisplayText.h"
#include "Format.h"
#include "JournalKeeping.h"
#include "JournalMark.h"
#include "LineFormat.h"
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

// A full path split where its directory ends: directory + name.
struct SplitRecordPath {
    std::string_view directory;  // up to and including its last separator
    std::string name;            // with its zero, as a directory takes it
};

SplitRecordPath SplitAtDirectory(const std::string& path, const PathRules& rules) {
    const PathParts parts = SplitPath(path, rules);
    const std::size_t length = parts.drive.size() + parts.directory.size();
    return {std::string_view(path).substr(0, length), path.substr(length)};
}

// The files of one directory as the undo sees them, through the directory
// object: the records of a directory come together, so each is opened once.
// A simulated undo notes its renames instead of making them, so that a later
// record sees a name it freed.
class UndoFiles {
public:
    UndoFiles(IFileSystem& fileSystem, bool simulate) : m_fileSystem(fileSystem), m_simulate(simulate) {}

    // Makes this directory the one the next calls go to.
    void Enter(std::string_view directory) {
        if (m_opened && directory == m_directoryPath) return;
        m_directoryPath.assign(directory);
        m_directory = m_fileSystem.OpenDirectory(std::string(DirectoryPathOf(m_directoryPath)));
        m_opened = true;
    }

    bool Identify(const std::string& name, FileIdentity& identity) {
        if (m_simulate) {
            const auto noted = m_noted.find(Key(name));
            if (noted != m_noted.end()) {
                identity = noted->second.identity;
                return noted->second.exists;
            }
        }
        return m_directory != nullptr && m_directory->Identify(name.c_str(), identity);
    }

    RenameResult Rename(const std::string& from, const std::string& to) {
        if (m_directory == nullptr) return RenameResult::Failed;
        if (!m_simulate) {
            std::string reason;
            return m_directory->Rename(from.c_str(), to.c_str(), reason);
        }
        FileIdentity identity;
        if (Identify(to, identity)) return RenameResult::TargetExists;
        if (!Identify(from, identity)) return RenameResult::Failed;
        m_noted[Key(to)] = {true, identity};
        m_noted[Key(from)] = {false, {}};
        return RenameResult::Done;
    }

private:
    struct Noted {
        bool exists;
        FileIdentity identity;
    };

    // A name's key within the whole tree.
    std::string Key(const std::string& name) const {
        std::string key;
        m_fileSystem.NameKey(m_directoryPath + name, key);
        return key;
    }

    IFileSystem& m_fileSystem;
    bool m_simulate;
    std::string m_directoryPath;
    std::unique_ptr<IDirectory> m_directory;  // null: it could not be opened
    bool m_opened = false;
    std::unordered_map<std::string, Noted> m_noted;
};

enum class Verdict { Undone, Gone, AnotherFile, OldNameTaken, NotRenamed, Failed };

// A record's names within the directory its new name lies in.
struct RecordNames {
    SplitRecordPath from;  // the new name, to be renamed back
    SplitRecordPath to;    // the old name
};

Verdict UndoRecord(UndoFiles& files, const JournalRecord& record, const RecordNames& names) {
    // A run renames a file within its directory, and so does its undo.
    if (names.from.directory != names.to.directory) return Verdict::Failed;
    files.Enter(names.from.directory);
    FileIdentity found;
    if (!files.Identify(names.from.name, found)) {
        // A record is written before its rename: the rename may never have come.
        const bool atOldName = files.Identify(names.to.name, found) && found == record.identity;
        return atOldName ? Verdict::NotRenamed : Verdict::Gone;
    }
    if (found != record.identity) return Verdict::AnotherFile;
    if (files.Identify(names.to.name, found)) return Verdict::OldNameTaken;
    switch (files.Rename(names.from.name, names.to.name)) {
    case RenameResult::Done: return Verdict::Undone;
    case RenameResult::TargetExists: return Verdict::OldNameTaken;
    case RenameResult::Failed: break;
    }
    return Verdict::Failed;
}

void FormatRecordLine(std::string& line, Verdict verdict, long long number, std::string_view newName,
                      std::string_view oldName) {
    switch (verdict) {
    case Verdict::Undone: return FormatLine<texts::kUndone>(line, number, newName, oldName);
    case Verdict::Gone: return FormatLine<texts::kLeftGone>(line, number, newName, oldName);
    case Verdict::AnotherFile: return FormatLine<texts::kLeftAnotherFile>(line, number, newName, oldName);
    case Verdict::OldNameTaken: return FormatLine<texts::kLeftOldNameTaken>(line, number, newName, oldName);
    case Verdict::NotRenamed: return FormatLine<texts::kLeftNotRenamed>(line, number, newName, oldName);
    case Verdict::Failed: break;
    }
    FormatLine<texts::kUndoError>(line, number, newName, oldName);
}

class Undoer {
public:
    Undoer(IFileSystem& fileSystem, IRunHost& host, bool simulate)
        : m_rules(fileSystem.Rules()), m_host(host), m_files(fileSystem, simulate) {}

    // Goes through the records, last first; false when stopped.
    bool UndoRecords(const JournalContents& journal, UndoCounts& counts);

private:
    void Report(long long number, Verdict verdict, const JournalRecord& record, const RecordNames& names);

    const PathRules& m_rules;
    IRunHost& m_host;
    UndoFiles m_files;
    std::string m_directory;  // of the records reported last
    std::string m_line;
};

bool Undoer::UndoRecords(const JournalContents& journal, UndoCounts& counts) {
    long long handled = 0;
    for (std::size_t i = journal.records.size(); i-- > 0;) {
        const JournalRecord& record = journal.records[i];
        const RecordNames names{SplitAtDirectory(record.newPath, m_rules), SplitAtDirectory(record.oldPath, m_rules)};
        const Verdict verdict = UndoRecord(m_files, record, names);
        Report(static_cast<long long>(i + 1), verdict, record, names);
        if (verdict == Verdict::Undone) {
            ++counts.undone;
        } else if (verdict == Verdict::Failed) {
            ++counts.failed;
        } else {
            ++counts.left;
        }
        m_host.ShowProgress({++handled, m_directory});
        if (m_host.StopRequested()) return false;
    }
    return true;
}

void Undoer::Report(long long number, Verdict verdict, const JournalRecord& record, const RecordNames& names) {
    if (names.from.directory != m_directory) {
        m_directory.assign(names.from.directory);
        m_host.AppendLine("", true);
        const std::string shown = Displayed(DirectoryPathOf(m_directory), m_rules);
        m_host.AppendLine(Format(texts::kHeaderPath, shown.c_str()), true);
        m_host.AppendLine("", true);
    }
    // A renamed file stays in its directory; a record that says otherwise shows the whole old path.
    const bool sameDirectory = names.to.directory == names.from.directory;
    const std::string oldShown = Displayed(sameDirectory ? names.to.name : record.oldPath, m_rules);
    const std::string newShown = Displayed(names.from.name, m_rules);
    FormatRecordLine(m_line, verdict, number, newShown, oldShown);
    m_host.AppendLine(m_line, true);
}

// Whether the run renamed anything. A run that was killed has no count:
// each record may have been a rename.
bool HasRenames(const JournalContents& journal) {
    return journal.ended ? journal.renamedFiles > 0 : !journal.records.empty();
}

// The journal to undo, or false after saying why there is none.
bool FindJournal(const UndoRequest& request, IJournalStore& store, IRunHost& host, UndoOutcome& outcome,
                 JournalContents& contents) {
    if (!request.journal.empty()) {
        switch (ReadJournal(store, request.journal, contents)) {
        case JournalReadResult::Unreadable:
            Warn(host, Format(texts::kJournalUnreadable, request.journal.c_str()));
            outcome.unreadable = true;
            return false;
        case JournalReadResult::NotAJournal:
            Warn(host, Format(texts::kNotAJournal, request.journal.c_str()));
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
    for (const std::string& path : JournalsLatestFirst(store)) {
        if (ReadJournal(store, path, contents) != JournalReadResult::Read) continue;
        // A run that renamed nothing has nothing to give back.
        if (contents.undone || !HasRenames(contents)) continue;
        outcome.journal = path;
        return true;
    }
    Warn(host, texts::kNothingToUndo);
    outcome.nothingToUndo = true;
    return false;
}

bool Confirmed(IRunHost& host, const JournalContents& journal) {
    const LocalTime& t = journal.started;
    const std::string question =
        journal.ended ? Format(texts::kUndoQuestion, t.day, t.month, t.year, t.hour, t.minute, t.second,
                               journal.topDirectory.c_str(), journal.renamedFiles)
                      : Format(texts::kUndoQuestionUnfinished, t.day, t.month, t.year, t.hour, t.minute, t.second,
                               journal.topDirectory.c_str(), static_cast<int>(journal.records.size()));
    return host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

}  // namespace

UndoOutcome UndoRun(const UndoRequest& request, IJournalStore& store, IFileSystem& fileSystem, IRunHost& host,
                    IClock& clock) {
    host.SetStatus(texts::kStatusUndoing);
    host.ClearProtocol();

    UndoOutcome outcome;
    JournalContents journal;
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
    host.AppendLine(Format(texts::kLeftFiles, outcome.counts.left + outcome.counts.failed), true);

    // A file that could not go back (in use, say) leaves the journal open:
    // another undo tries it again and finds the others under their old names.
    if (outcome.completed && !request.simulate && outcome.counts.failed == 0 &&
        !MarkJournalUndone(store, outcome.journal, journal, clock.Now(), outcome.counts)) {
        Warn(host, Format(texts::kJournalNotMarked, outcome.journal.c_str()));
        outcome.markFailed = true;
    }
    host.SetStatus(outcome.completed ? texts::kStatusCompleted : texts::kStatusCanceled);
    return outcome;
}
