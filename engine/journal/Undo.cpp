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
#include "NameRules.h"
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
// through the tree and identified as the journal's records name them. A
// simulated undo notes its renames instead of making them, so that a later
// record sees a name it freed.
class UndoFiles {
public:
    UndoFiles(IFileSystem& fileSystem, JournalTree& tree, bool simulate, RecordIdentities identities,
              const IEarlierJournals& earlier)
        : m_fileSystem(fileSystem), m_tree(tree), m_simulate(simulate), m_identities(identities), m_earlier(earlier) {}

    // Makes this directory the one the next calls go to; false, with the
    // reason, when it cannot be reached as the run's own.
    bool Enter(std::size_t directory, std::string& reason) {
        // The records of a directory come together: it is reached once for them.
        if (!m_entered || directory != m_directoryIndex) {
            m_entered = true;
            m_directoryIndex = directory;
            m_directory = m_tree.Reach(directory);
        }
        if (m_directory == nullptr) reason = m_tree.WhyNotReached(directory);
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
        switch (m_identities) {
        case RecordIdentities::Current: return m_directory->Identify(name.c_str(), identity);
        case RecordIdentities::Version3: return m_directory->IdentifyAsVersion3(name.c_str(), identity);
        case RecordIdentities::Earlier:
        case RecordIdentities::EarlierByLeadingParts: break;
        }
        return m_earlier.Identify(*m_directory, name.c_str(), identity);
    }

    // found: from's identity as Identify gave it.
    RenameResult Rename(const std::string& from, const FileIdentity& found, const std::string& to,
                        std::string& reason) {
        if (!m_simulate) {
            // Only an identity of the current form tells the file the rename reaches.
            return m_identities == RecordIdentities::Current
                       ? m_directory->RenameIdentified(from.c_str(), found, to.c_str(), reason)
                       : m_directory->Rename(from.c_str(), to.c_str(), reason);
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
        std::string key = std::to_string(m_directoryIndex);
        std::string folded;
        m_fileSystem.NameKey(name, folded);
        return key.append(1, '/').append(folded);
    }

    IFileSystem& m_fileSystem;
    JournalTree& m_tree;
    bool m_simulate;
    RecordIdentities m_identities;
    const IEarlierJournals& m_earlier;
    bool m_entered = false;
    std::size_t m_directoryIndex = 0;
    IDirectory* m_directory = nullptr;
    std::unordered_map<std::string, Noted> m_noted;
};

enum class Verdict {
    Undone, Gone, AnotherFile, OldNameTaken, NotRenamed, Failed, Unreachable, RefusedOutside, RefusedName,
    // A record that does not parse, by why.
    RefusedNotARecord, RefusedIdentity, RefusedEscape
};

bool Unparsed(Verdict verdict) {
    return verdict == Verdict::RefusedNotARecord || verdict == Verdict::RefusedIdentity ||
           verdict == Verdict::RefusedEscape;
}

bool Refused(Verdict verdict) {
    return verdict == Verdict::RefusedOutside || verdict == Verdict::RefusedName || Unparsed(verdict);
}

// Whether found, asked for as the journal's identities are, is the file recorded.
bool SameFile(const FileIdentity& found, const FileIdentity& recorded, const JournalContents& journal) {
    switch (journal.identities) {
    case RecordIdentities::Current: return IsRecordedFile(found, recorded, journal.bornBefore);
    case RecordIdentities::Version3:
    case RecordIdentities::Earlier: return found == recorded;
    case RecordIdentities::EarlierByLeadingParts: break;
    }
    return found.first == recorded.first && found.second == recorded.second &&
           (recorded.third == 0 || found.third == recorded.third);
}

Verdict UndoRecord(UndoFiles& files, const JournalContents& journal, const JournalRecord& record,
                   const PathRules& rules, std::string& reason) {
    switch (record.fault) {
    case RecordFault::None: break;
    case RecordFault::Fields: return Verdict::RefusedNotARecord;
    case RecordFault::Identity: return Verdict::RefusedIdentity;
    case RecordFault::Name: return Verdict::RefusedEscape;
    }
    if (record.outsideTop) return Verdict::RefusedOutside;
    if (!IsRenameARunMakes(record.oldName, record.newName, rules)) return Verdict::RefusedName;
    if (!files.Enter(record.directory, reason)) return Verdict::Unreachable;
    FileIdentity found;
    if (!files.Identify(record.newName, found)) {
        // A record is written before its rename: the rename may never have come.
        const bool atOldName =
            files.Identify(record.oldName, found) && SameFile(found, record.identity, journal);
        return atOldName ? Verdict::NotRenamed : Verdict::Gone;
    }
    if (!SameFile(found, record.identity, journal)) return Verdict::AnotherFile;
    FileIdentity atOldName;
    if (files.Identify(record.oldName, atOldName)) return Verdict::OldNameTaken;
    switch (files.Rename(record.newName, found, record.oldName, reason)) {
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
    case Verdict::RefusedNotARecord: return FormatLine<texts::kRefusedNotARecord>(line, number, newName, oldName);
    case Verdict::RefusedIdentity: return FormatLine<texts::kRefusedIdentity>(line, number, newName, oldName);
    case Verdict::RefusedEscape: return FormatLine<texts::kRefusedEscape>(line, number, newName, oldName);
    case Verdict::Failed:
    case Verdict::Unreachable: break;
    }
    FormatLine<texts::kUndoError>(line, number, newName, oldName);
}

class Undoer {
public:
    Undoer(IFileSystem& fileSystem, const IEarlierJournals& earlier, IRunHost& host, JournalTree& tree,
           const JournalContents& journal, bool simulate)
        : m_rules(fileSystem.Rules()),
          m_host(host),
          m_files(fileSystem, tree, simulate, journal.identities, earlier) {}

    // Goes through the records, last first; false when stopped.
    bool UndoRecords(const JournalContents& journal, UndoCounts& counts);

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

bool Undoer::UndoRecords(const JournalContents& journal, UndoCounts& counts) {
    long long handled = 0;
    std::string reason;
    for (std::size_t i = journal.records.size(); i-- > 0;) {
        const JournalRecord& record = journal.records[i];
        reason.clear();
        const Verdict verdict = UndoRecord(m_files, journal, record, m_rules, reason);
        Report(journal, static_cast<long long>(i + 1), verdict, record, reason);
        if (verdict == Verdict::Undone) {
            ++counts.undone;
        } else if (verdict == Verdict::Failed || verdict == Verdict::Unreachable) {
            ++counts.failed;
        } else {
            ++counts.left;
            if (Unparsed(verdict)) ++counts.unparsed;
        }
        m_host.ShowProgress({++handled, m_directoryShown, static_cast<long long>(journal.records.size())});
        if (m_host.StopRequested()) return false;
    }
    return true;
}

void Undoer::Report(const JournalContents& journal, long long number, Verdict verdict, const JournalRecord& record,
                    const std::string& reason) {
    const bool refused = Refused(verdict);
    const std::size_t directory = record.directory;
    if (!m_hasDirectory || directory != m_directory) {
        m_hasDirectory = true;
        m_directory = directory;
        m_directoryShown = Displayed(DirectoryPath(journal, directory, m_rules.componentSeparator), m_rules);
        m_host.AppendLine("", true);
        m_host.AppendLine(Format(texts::kHeaderPath, m_directoryShown.c_str()), true);
        m_host.AppendLine("", true);
    }
    const std::string_view newShown = ForDisplay(record.newName, m_rules, m_newScratch);
    const std::string_view oldShown = ForDisplay(record.oldName, m_rules, m_oldScratch);
    FormatRecordLine(m_line, verdict, number, newShown, oldShown);
    m_host.AppendLine(m_line, true);
    if (!refused && !reason.empty()) m_host.ExplainError(m_directoryShown, newShown, oldShown, reason);
}

// Whether the run renamed anything. A run that was killed has no count:
// each record may have been a rename.
bool HasRenames(const JournalContents& journal) {
    return journal.ended ? journal.renamedFiles > 0 : !journal.records.empty();
}

// A reason for having nothing to undo, in a protocol of its own.
void WarnAlone(IRunHost& host, const std::string& text) {
    host.ClearProtocol();
    Warn(host, text);
}

// The journal to undo, read and held locked in file, or false after saying
// why there is none.
bool FindJournal(const UndoRequest& request, IJournalStore& store, const PathRules& rules,
                 const IEarlierJournals& earlier, IRunHost& host, UndoOutcome& outcome, JournalContents& contents,
                 std::unique_ptr<IJournalFile>& file) {
    if (!request.journal.empty()) {
        switch (ReadJournalToUndo(store, request.journal, rules, earlier, contents, file)) {
        case JournalReadResult::Unreadable:
            WarnAlone(host, Format(texts::kJournalUnreadable, request.journal.c_str()));
            outcome.end = UndoEnd::Unreadable;
            return false;
        case JournalReadResult::NotAJournal:
            WarnAlone(host, Format(texts::kNotAJournal, request.journal.c_str()));
            outcome.end = UndoEnd::Unreadable;
            return false;
        case JournalReadResult::InUse:
            WarnAlone(host, Format(texts::kJournalInUse, request.journal.c_str()));
            outcome.end = UndoEnd::InUse;
            return false;
        case JournalReadResult::Read: break;
        }
        if (contents.undone || !HasRenames(contents)) {
            WarnAlone(host, NothingInRun(contents.undone, contents.started));
            outcome.end = UndoEnd::NothingToUndo;
            return false;
        }
        outcome.journal = request.journal;
        return true;
    }
    for (const std::string& path : JournalsLatestFirst(store)) {
        const JournalReadResult read = ReadJournalToUndo(store, path, rules, earlier, contents, file);
        // A run that still goes, or another undo, holds its journal: an undo
        // never passes it for a run before it.
        if (read == JournalReadResult::InUse) {
            WarnAlone(host, Format(texts::kJournalInUse, path.c_str()));
            outcome.end = UndoEnd::InUse;
            return false;
        }
        if (read != JournalReadResult::Read) continue;
        // A run that renamed nothing has nothing to give back.
        if (contents.undone || !HasRenames(contents)) continue;
        outcome.journal = path;
        return true;
    }
    file.reset();
    WarnAlone(host, texts::kNothingToUndo);
    outcome.end = UndoEnd::NothingToUndo;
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

UndoOutcome UndoRun(const UndoRequest& request, IJournalStore& store, IFileSystem& fileSystem,
                    const IEarlierJournals& earlier, IRunHost& host, IClock& clock) {
    host.SetStatus(texts::kStatusUndoing);

    UndoOutcome outcome;
    JournalContents journal;
    // Held, and so locked, for the whole undo.
    std::unique_ptr<IJournalFile> journalFile;
    if (!FindJournal(request, store, fileSystem.Rules(), earlier, host, outcome, journal, journalFile)) {
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }
    if (request.ask && !request.simulate && !Confirmed(host, journal)) {
        outcome.end = UndoEnd::Declined;
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }
    // The protocol of the run stays until the question is answered Yes: a
    // No leaves it as it was.
    host.ClearProtocol();

    // Every record is reached from the top the run started from: a top
    // that is gone or another directory now is no place to rename in.
    const std::unique_ptr<IDirectory> top = fileSystem.OpenDirectory(journal.topDirectory);
    if (top == nullptr || (journal.topIdentity.IsKnown() && top->Identity() != journal.topIdentity)) {
        Warn(host, Format(texts::kTopDirectoryGone, Displayed(journal.topDirectory, fileSystem.Rules()).c_str()));
        outcome.end = UndoEnd::TopDirectoryGone;
        host.SetStatus(texts::kStatusCanceled);
        return outcome;
    }

    if (request.simulate) host.AppendLine(texts::kDemonstration, true);
    host.AppendLine(Format(texts::kUndoJournalLine, outcome.journal.c_str()), true);
    JournalTree tree(journal, *top, fileSystem.Rules());
    Undoer undoer(fileSystem, earlier, host, tree, journal, request.simulate);
    outcome.end = undoer.UndoRecords(journal, outcome.counts) ? UndoEnd::Completed : UndoEnd::Stopped;

    host.AppendLine("", true);
    host.AppendLine(Format(texts::kUndoneFiles, outcome.counts.undone), true);
    host.AppendLine(Format(texts::kLeftFiles, outcome.counts.left + outcome.counts.failed), true);

    // A file that could not go back (in use, say), a directory that could
    // not be reached, or a record that does not parse leaves the journal
    // open: another undo tries again and finds the others under their old
    // names.
    if (outcome.end == UndoEnd::Completed && !request.simulate && outcome.counts.failed == 0 &&
        outcome.counts.unparsed == 0 && !MarkJournalUndone(*journalFile, journal, clock.Now(), outcome.counts)) {
        Warn(host, Format(texts::kJournalNotMarked, outcome.journal.c_str()));
        outcome.end = UndoEnd::MarkFailed;
    }
    host.SetStatus(outcome.end == UndoEnd::Stopped ? texts::kStatusCanceled : texts::kStatusCompleted);
    return outcome;
}
