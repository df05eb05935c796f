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
#include "JournalTree.h"
#include "RecordRules.h"
#include "PathRules.h"
#include "Texts.h"
#include "Warning.h"

namespace {

// Why a journal has nothing to undo, naming its run by its start.
std::string NothingInRun(bool undone, const LocalTime& t) {
    return undone ? Format(texts::kAlreadyUndone, t.day, t.month, t.year, t.hour, t.minute, t.second)
                  : Format(texts::kNoRenames, t.day, t.month, t.year, t.hour, t.minute, t.second);
}

// The files of the journal's directories as the undo sees them, each reached
// through the tree. A simulated undo notes its renames instead of making
// them, so that a later record sees a name it freed.
class UndoFiles {
public:
    // earlier: the journal is of a version before 3, whose identities
    // IdentifyAsEarlier gives.
    UndoFiles(IFileSystem& fileSystem, JournalTree& tree, bool simulate, bool earlier)
        : m_fileSystem(fileSystem), m_tree(tree), m_simulate(simulate), m_earlier(earlier) {}

    // Makes this directory the one the next calls go to; false when it
    // cannot be reached as the run's own.
    bool Enter(std::size_t directory) {
        // The records of a directory come together: it is reached once for them.
        if (!m_entered || directory != m_directoryIndex) {
            m_entered = true;
            m_directoryIndex = directory;
            m_directory = m_tree.Reach(directory);
        }
        return m_directory != nullptr;
    }

    bool Identify(const std::string& name, FileIdentity& identity) {
        if (m_simulate) {
            const auto noted = m_noted.find(Key(name));
            if (noted != m_noted.end()) {
                identity = noted->second.identity;
                return noted->second.exists;
            }
        }
        return m_earlier ? m_directory->IdentifyAsEarlier(name.c_str(), identity)
                         : m_directory->Identify(name.c_str(), identity);
    }

    RenameResult Rename(const std::string& from, const std::string& to, std::string& reason) {
        if (!m_simulate) return m_directory->Rename(from.c_str(), to.c_str(), reason);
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
        std::string key = std::to_string(m_directoryIndex);
        std::string folded;
        m_fileSystem.NameKey(name, folded);
        return key.append(1, '/').append(folded);
    }

    IFileSystem& m_fileSystem;
    JournalTree& m_tree;
    bool m_simulate;
    bool m_earlier;
    bool m_entered = false;
    std::size_t m_directoryIndex = 0;
    IDirectory* m_directory = nullptr;
    std::unordered_map<std::string, Noted> m_noted;
};

enum class Verdict {
    Undone, Gone, AnotherFile, OldNameTaken, NotRenamed, Failed, Unreachable, RefusedOutside, RefusedName
};

// Versions 1 journals recorded device and inode on POSIX, size and times on
// Windows: their records are checked by what they hold.
bool SameFile(const FileIdentity& found, const FileIdentity& recorded, int version) {
    if (version >= 2) return found == recorded;
    return found.first == recorded.first && found.second == recorded.second &&
           (recorded.third == 0 || found.third == recorded.third);
}

Verdict UndoRecord(UndoFiles& files, const JournalContents& journal, const JournalRecord& record, RecordFault fault,
                   const PathRules& rules, std::string& reason) {
    if (fault == RecordFault::OutsideTop) return Verdict::RefusedOutside;
    if (fault == RecordFault::NotARunsName || CheckNames(record.oldName, record.newName, rules) != RecordFault::None) {
        return Verdict::RefusedName;
    }
    if (!files.Enter(record.directory)) {
        reason = texts::kReasonDirectoryGone;
        return Verdict::Unreachable;
    }
    FileIdentity found;
    if (!files.Identify(record.newName, found)) {
        // A record is written before its rename: the rename may never have come.
        const bool atOldName = files.Identify(record.oldName, found) && SameFile(found, record.identity, journal.version);
        return atOldName ? Verdict::NotRenamed : Verdict::Gone;
    }
    if (!SameFile(found, record.identity, journal.version)) return Verdict::AnotherFile;
    if (files.Identify(record.oldName, found)) return Verdict::OldNameTaken;
    switch (files.Rename(record.newName, record.oldName, reason)) {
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
    case Verdict::RefusedOutside: return FormatLine<texts::kRefusedOutside>(line, number, newName, oldName);
    case Verdict::RefusedName: return FormatLine<texts::kRefusedName>(line, number, newName, oldName);
    case Verdict::Failed:
    case Verdict::Unreachable: break;
    }
    FormatLine<texts::kUndoError>(line, number, newName, oldName);
}

class Undoer {
public:
    Undoer(IFileSystem& fileSystem, IRunHost& host, JournalTree& tree, bool simulate, bool earlier)
        : m_rules(fileSystem.Rules()), m_host(host), m_files(fileSystem, tree, simulate, earlier) {}

    // Goes through the records, last first; false when stopped.
    bool UndoRecords(const JournalContents& journal, const std::vector<RecordFault>& faults, UndoCounts& counts);

private:
    void Report(const JournalContents& journal, long long number, Verdict verdict, const JournalRecord& record,
                const std::string& reason);

    const PathRules& m_rules;
    IRunHost& m_host;
    UndoFiles m_files;
    bool m_hasDirectory = false;
    std::size_t m_directory = 0;  // of the records reported last
    std::string m_directoryShown;
    std::string m_line;
    std::string m_newScratch;  // for the names as shown
    std::string m_oldScratch;
};

bool Undoer::UndoRecords(const JournalContents& journal, const std::vector<RecordFault>& faults,
                         UndoCounts& counts) {
    long long handled = 0;
    std::string reason;
    for (std::size_t i = journal.records.size(); i-- > 0;) {
        const JournalRecord& record = journal.records[i];
        reason.clear();
        const Verdict verdict = UndoRecord(m_files, journal, record, faults[i], m_rules, reason);
        Report(journal, static_cast<long long>(i + 1), verdict, record, reason);
        if (verdict == Verdict::Undone) {
            ++counts.undone;
        } else if (verdict == Verdict::Failed || verdict == Verdict::Unreachable) {
            ++counts.failed;
        } else {
            ++counts.left;
        }
        m_host.ShowProgress({++handled, m_directoryShown, static_cast<long long>(journal.records.size())});
        if (m_host.StopRequested()) return false;
    }
    return true;
}

void Undoer::Report(const JournalContents& journal, long long number, Verdict verdict, const JournalRecord& record,
                    const std::string& reason) {
    const bool refused = verdict == Verdict::RefusedOutside || verdict == Verdict::RefusedName;
    // A record placed nowhere shows its paths whole, under the top.
    const bool placed = !(journal.version == 1 && verdict == Verdict::RefusedOutside);
    const std::size_t directory = placed ? record.directory : 0;
    if (!m_hasDirectory || directory != m_directory) {
        m_hasDirectory = true;
        m_directory = directory;
        m_directoryShown = Displayed(DirectoryPath(journal, directory, m_rules.componentSeparator), m_rules);
        m_host.AppendLine("", true);
        m_host.AppendLine(Format(texts::kHeaderPath, m_directoryShown.c_str()), true);
        m_host.AppendLine("", true);
    }
    const std::string_view newShown = ForDisplay(placed ? record.newName : record.newPath, m_rules, m_newScratch);
    const std::string_view oldShown = ForDisplay(placed ? record.oldName : record.oldPath, m_rules, m_oldScratch);
    FormatRecordLine(m_line, verdict, number, newShown, oldShown);
    m_host.AppendLine(m_line, true);
    if (!refused && !reason.empty()) m_host.ExplainError(m_directoryShown, newShown, oldShown, reason);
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
        case JournalReadResult::InUse:
            Warn(host, Format(texts::kJournalInUse, request.journal.c_str()));
            outcome.inUse = true;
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
        const JournalReadResult read = ReadJournal(store, path, contents);
        // A run that still goes is passed by, and said so.
        if (read == JournalReadResult::InUse) Warn(host, Format(texts::kJournalInUse, path.c_str()));
        if (read != JournalReadResult::Read) continue;
        // A run that renamed nothing has nothing to give back.
        if (contents.undone || !HasRenames(contents)) continue;
        outcome.journal = path;
        return true;
    }
    Warn(host, texts::kNothingToUndo);
    outcome.nothingToUndo = true;
    return false;
}

// A journal before version 3 in the engine's own text.
void TextOfEarlierVersion(JournalContents& journal, const IFileSystem& fileSystem) {
    fileSystem.FromEarlierJournalText(journal.topDirectory);
    for (JournalDirectory& directory : journal.directories) fileSystem.FromEarlierJournalText(directory.name);
    for (JournalRecord& record : journal.records) {
        for (std::string* text : {&record.oldName, &record.newName, &record.oldPath, &record.newPath}) {
            fileSystem.FromEarlierJournalText(*text);
        }
    }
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
    const bool found = FindJournal(request, store, host, outcome, journal);
    if (found && journal.version < 3) TextOfEarlierVersion(journal, fileSystem);
    if (!found ||
        (request.ask && !request.simulate && !Confirmed(host, journal))) {
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }

    // Every record is reached from the top the run started from: a top
    // that is gone or another directory now is no place to rename in.
    const std::unique_ptr<IDirectory> top = fileSystem.OpenDirectory(journal.topDirectory);
    if (top == nullptr || (journal.topIdentity.IsKnown() && top->Identity() != journal.topIdentity)) {
        Warn(host, Format(texts::kTopDirectoryGone, Displayed(journal.topDirectory, fileSystem.Rules()).c_str()));
        outcome.topDirectoryGone = true;
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }
    std::vector<RecordFault> faults(journal.records.size(), RecordFault::None);
    if (journal.version == 1) PlaceFullPathRecords(journal, fileSystem.Rules(), faults);

    if (request.simulate) host.AppendLine(texts::kDemonstration, true);
    host.AppendLine(Format(texts::kUndoJournalLine, outcome.journal.c_str()), true);
    JournalTree tree(journal, *top, fileSystem.Rules());
    Undoer undoer(fileSystem, host, tree, request.simulate, journal.version < 3);
    outcome.stopped = !undoer.UndoRecords(journal, faults, outcome.counts);
    outcome.completed = !outcome.stopped;

    host.AppendLine("", true);
    host.AppendLine(Format(texts::kUndoneFiles, outcome.counts.undone), true);
    host.AppendLine(Format(texts::kLeftFiles, outcome.counts.left + outcome.counts.failed), true);

    // A file that could not go back (in use, say), or a directory that could
    // not be reached, leaves the journal open: another undo tries again and
    // finds the others under their old names.
    if (outcome.completed && !request.simulate && outcome.counts.failed == 0 &&
        !MarkJournalUndone(store, outcome.journal, journal, clock.Now(), outcome.counts)) {
        Warn(host, Format(texts::kJournalNotMarked, outcome.journal.c_str()));
        outcome.markFailed = true;
    }
    host.SetStatus(outcome.completed ? texts::kStatusCompleted : texts::kStatusCanceled);
    return outcome;
}
