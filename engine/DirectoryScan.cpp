/*
 * Takes one directory through a run: the listing fills a file list and a view of the names already
 * in use, and the files are then numbered batch by batch. The planner decides a batch ahead
 * against that view, and the batch is carried out file by file. When a rename goes otherwise than
 * planned, the rest of the plan is rolled back, that file is settled alone, and planning resumes
 * behind it. Listing must come first, and any reordering before the numbering, since planned
 * entries refer to files by their index in the list.
 */
#include "DirectoryScan.h"

#include <cstdint>
#include <utility>

#include "DisplayText.h"
#include "FileFilter.h"
#include "Format.h"
#include "PathRules.h"
#include "Texts.h"

// The rules and the planner are handed the view, the names and the list, so those members must
// stay declared before them: members are built in the header's order, not in this one. The path
// and the environment are kept by reference and must outlive the scan.
DirectoryScan::DirectoryScan(const ScanEnvironment& env, IDirectory& directory, const std::string& path,
                             const std::string& namePrefix, Protocol& protocol)
    : m_env(env),
      m_directory(directory),
      m_path(path),
      m_protocol(protocol),
      m_view(env.fileSystem, namePrefix),
      m_names(namePrefix),
      m_rules(env.settings.m_bRenameForSure != 0, env.fileSystem.Rules(), m_view, directory, protocol, env.journal,
              m_names),
      m_planner(m_list, m_view, m_rules, m_names, directory, env.journal),
      m_lines(protocol, env.host, env.fileSystem.Rules(), path, env.settings.m_bLogging != 0, namePrefix) {}

bool DirectoryScan::List() {
    const PathRules& rules = m_env.fileSystem.Rules();
    return m_directory.List([&](const DirEntry& entry) {
        // Room for every file at once: growing on the way copies and touches
        // twice the memory, which for a large directory costs a fault a page.
        if (m_list.files.capacity() < entry.listingEntries) m_list.files.reserve(entry.listingEntries);
        // One byte more per entry than the names need, for the terminator that follows each stored
        // name.
        if (m_list.names.capacity() < entry.listingNameBytes + entry.listingEntries) {
            m_list.names.reserve(entry.listingNameBytes + entry.listingEntries);
        }
        // Added ahead of all the filters: a subdirectory or a file left out of the run still
        // occupies its name, and no file may be given it.
        const bool nameIsTarget = m_view.Add(entry.name);
        if (entry.isDots) return;
        std::string_view baseName;
        std::string_view extension;
        SplitName(entry.name, baseName, extension);
        if (IsReservedBaseName(baseName)) return;
        if (entry.isDirectory) {
            m_subdirectories.push_back({std::string(entry.name), entry.isLink, entry.identity});
        } else if (PassesFilter(extension, m_env.upperFilter)) {
            // A name shown unchanged comes back as a view of its own bytes, so a different address
            // means that it was escaped.
            const bool escaped = ForDisplay(entry.name, rules, m_shownName).data() != entry.name.data();
            // The name is stored by its offset, which stays valid if the buffer moves. The offset
            // must be read before the name is appended: after a first name of 9 bytes and its
            // terminator, the second starts at 10.
            m_list.files.push_back({static_cast<std::uint32_t>(m_list.names.size()),
                                    static_cast<std::uint16_t>(entry.name.size()),
                                    static_cast<std::uint16_t>(baseName.size()), escaped, nameIsTarget,
                                    entry.isSpecial, m_view.Extension(extension), entry.identity.first,
                                    entry.identity.second});
            m_list.names.insert(m_list.names.end(), entry.name.begin(), entry.name.end());
            m_list.names.push_back('\0');
        }
    });
}

bool DirectoryScan::Confirm(bool recurse) {
    const RunSettings& settings = m_env.settings;
    // A simulation changes nothing on disk, so it needs no consent.
    if (settings.m_bNoAsk || settings.m_bSimulate) return true;
    const std::string path = Displayed(m_path, m_env.fileSystem.Rules());
    const int files = static_cast<int>(m_list.files.size());
    const std::string question =
        recurse ? Format(texts::kConfirmRecursive, path.c_str(), path.c_str(),
                         static_cast<int>(m_subdirectories.size()), files)
                : Format(texts::kConfirm, path.c_str(), path.c_str(), files);
    return m_env.host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

IFileOrder::OrderResult DirectoryScan::OrderFiles(IFileOrder& order, long long filesHandled) {
    return order.Order(m_directory, m_list, m_env.host, {filesHandled, m_path});
}

void DirectoryScan::AppendHeader(long long counter) {
    m_protocol.AppendAndSelect("");
    m_protocol.AppendAndSelect(Format(texts::kHeaderPath, Displayed(m_path, m_env.fileSystem.Rules()).c_str()));
    m_protocol.AppendAndSelect(Format(texts::kHeaderStart, counter));
    m_protocol.AppendAndSelect("");
}

int DirectoryScan::RenumberFiles(long long& counter, ScanTotals& totals) {
    m_renamed = 0;
    m_view.Reserve(m_list.files.size());
    // A batch cut short returns the index after its last handled file, and the next round plans
    // anew from there.
    for (std::size_t next = 0; next < m_list.files.size() && !totals.Stopped();) {
        if (!m_planner.Plan(next, counter)) {
            // No rename without its record: the run ends before this batch.
            totals.stop = StopReason::JournalFailed;
            break;
        }
        next = CarryOutBatch(counter, totals);
    }
    return m_renamed;
}

// With the counter at 7, three files are refused under 7, 8 and 9, and 10 is left for what
// follows.
void DirectoryScan::RefuseFiles(long long& counter, ScanTotals& totals, const char* reason) {
    for (std::size_t file = 0; file < m_list.files.size(); ++file) {
        Error(m_list.InHand(file), counter++, reason, totals);
        ++totals.filesHandled;
    }
    m_env.host.ShowProgress({totals.filesHandled, m_path});
}

// Needs a batch of at least one file, as its last entry gives the result. If files 10 to 14 are
// planned and the rename of 12 goes astray, 12 is settled and 13 is returned.
std::size_t DirectoryScan::CarryOutBatch(long long& counter, ScanTotals& totals) {
    const std::vector<BatchPlanner::Planned>& batch = m_planner.Batch();
    for (std::size_t entry = 0; entry < batch.size(); ++entry) {
        const BatchPlanner::Planned& planned = batch[entry];
        const FileInHand file = m_list.InHand(planned.file);
        long long nextCounter = planned.decision.nextCounter;
        bool asPlanned = true;
        switch (planned.decision.kind) {
        case Decision::Kind::Keep:
            m_lines.Keep(file, planned.decision.number);
            break;
        case Decision::Kind::Error:
            Error(file, planned.decision.number, planned.decision.reason, totals);
            break;
        case Decision::Kind::Rename: {
            Attempt attempt = Rename(file, planned.decision.number);
            if (attempt.result == RenameResult::Done) {
                Done(file, planned.decision.number, attempt.newName);
                break;
            }
            // The plan after this file assumed this rename: take it back, and
            // let this file settle from where it stood.
            asPlanned = false;
            m_planner.RollBack(entry);
            nextCounter = Settle(file, planned.decision, std::move(attempt), totals).nextCounter;
            break;
        }
        }
        // The only place where the run's counter moves within a directory.
        counter = nextCounter;
        ++totals.filesHandled;
        m_env.host.ShowProgress({totals.filesHandled, m_path});
        // Asked only once the file has its line and the counter has moved, so a stop never leaves
        // a file half handled.
        if (m_env.host.StopRequested()) totals.stop = StopReason::Asked;
        if (!asPlanned || totals.Stopped()) return planned.file + 1;
    }
    return batch.back().file + 1;
}

// The rollback took this file's planned changes out of the view, so a success has to enter them
// here. A failure leaves the view alone, as the file keeps its old name.
Decision DirectoryScan::Settle(const FileInHand& file, Decision decision, Attempt attempt, ScanTotals& totals) {
    for (;;) {
        if (attempt.result == RenameResult::Done) {
            // The old name goes first: where the file system ignores case, img00012.jpg and
            // IMG00012.jpg are the same target, and the reverse order would leave 12 free although
            // it is in use.
            if (file.listed.nameIsTarget) m_view.Remove(file.oldName);
            m_view.MarkTaken(file.extension, decision.number);
            Done(file, decision.number, attempt.newName);
            return decision;
        }
        if (attempt.result == RenameResult::Failed) {
            Error(file, decision.number, attempt.reason, totals);
            return decision;
        }
        // The name appeared after the listing: now it is taken.
        m_view.MarkTaken(file.extension, decision.number);
        decision = m_rules.AfterTaken(file, decision.number);
        if (decision.kind == Decision::Kind::Keep) {
            m_lines.Keep(file, decision.number);
            return decision;
        }
        if (decision.kind == Decision::Kind::Error) {
            Error(file, decision.number, decision.reason, totals);
            return decision;
        }
        // The batch's record holds only the number first planned, so the new one is recorded and
        // committed before it is tried.
        m_planner.Record(file, decision.number);
        if (m_env.journal != nullptr && !m_env.journal->Commit()) {
            // No rename without its record: the run ends here.
            Error(file, decision.number, texts::kReasonJournalFailed, totals);
            totals.stop = StopReason::JournalFailed;
            return decision;
        }
        attempt = Rename(file, decision.number);
    }
}

DirectoryScan::Attempt DirectoryScan::Rename(const FileInHand& file, long long n) {
    // Starts out as Done, so a simulated rename takes the same path as a successful one, through
    // view, counter and result line.
    Attempt attempt{m_names.Compose(file.extensionText, n), RenameResult::Done, {}};
    if (!m_env.settings.m_bSimulate) {
        attempt.result = m_directory.RenameIdentified(file.oldName.data(), file.listed.Identity(),
                                                      attempt.newName.data(), attempt.reason);
    }
    return attempt;
}

void DirectoryScan::Done(const FileInHand& file, long long n, std::string_view newName) {
    m_lines.Done(file, n, newName);
    ++m_renamed;
}

// Composes the name the file would have had, which ends the validity of a name composed earlier.
void DirectoryScan::Error(const FileInHand& file, long long n, const std::string& reason, ScanTotals& totals) {
    m_lines.Error(file, n, m_names.Compose(file.extensionText, n), reason, totals);
}
