#include "Scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Ascii.h"
#include "DirectoryView.h"
#include "DisplayText.h"
#include "FileOrder.h"
#include "Format.h"
#include "LineFormat.h"
#include "Numbers.h"
#include "Texts.h"

namespace {

struct Subdirectory {
    std::string name;
    bool isLink;
};

// The file being decided or renamed, with its name's parts: built by
// DirectoryScan::InHand and handed to every step that looks at the file.
struct FileInHand {
    const ListedFile& listed;
    std::string_view oldName;  // ends with its zero in the list's name buffer
    std::string_view baseName;
    std::string_view extensionText;
    DirectoryView::ExtensionId extension;
};

// What happens to one file, decided before anything is done.
struct Decision {
    enum class Kind { Keep, Rename, Error };
    Kind kind;
    long long number;       // the number of its line
    long long nextCounter;  // the counter once the file is handled
    const char* reason;     // for an Error decided here
};

// How one rename went.
struct Attempt {
    RenameResult result;
    std::string reason;  // on Failed, why, in the system's words
};

// Renames planned together: their journal records go out in one write before
// the first of them is made.
constexpr std::size_t kBatchSize = 512;

// One call of the scan: one directory, its lists and its view.
class DirectoryScan {
public:
    DirectoryScan(const ScanEnvironment& env, IDirectory& directory, const std::string& path,
                  const std::string& prefix, Protocol& protocol)
        : m_env(env),
          m_settings(env.settings),
          m_rules(env.fileSystem.Rules()),
          m_directory(directory),
          m_path(path),
          m_prefix(prefix),
          m_protocol(protocol),
          m_view(env.fileSystem, prefix),
          m_prefixShownEscaped(Displayed(prefix, env.fileSystem.Rules()) != prefix) {}

    bool List();
    bool Confirm(bool recurse);
    // False when the run was stopped while the order read the files.
    bool OrderFiles(IFileOrder& order, long long filesHandled);
    void AppendHeader(long long counter);
    // Numbers the files in the list's order; counter is the run's, and moves
    // on with each file handled.
    int RenumberFiles(long long& counter, ScanTotals& totals);

    std::size_t FileCount() const { return m_list.files.size(); }
    std::vector<Subdirectory> TakeSubdirectories() { return std::move(m_subdirectories); }

private:
    struct Planned {
        std::size_t file;   // in the list
        Decision decision;  // from the counter the file before it left
    };

    FileInHand InHand(std::size_t file) const;
    Decision Decide(const FileInHand& file, long long counter);
    Decision AfterTaken(const FileInHand& file, long long n);
    Decision Renaming(const FileInHand& file, long long n);
    long long NextFreeNumber(const FileInHand& file, long long n) const;
    // Writes the file's new name for number n into m_newName.
    void ComposeNewName(const FileInHand& file, long long n);
    // Writes the prefix and the file's extension around room for this many digits.
    void LayOutNewName(const FileInHand& file, std::size_t digits);

    // Plans the files from first on, from the run's counter as it stands,
    // and journals their renames; false when the journal failed, so that
    // none of them may be made.
    bool PlanBatch(std::size_t first, long long counter);
    void RollBack(std::size_t fromEntry);
    // Whether the journal holds this rename already, from a plan rolled back.
    bool RecordedAhead(std::size_t file, long long number) const;
    // Carries the batch out in order, up to the first rename that goes
    // otherwise than planned, moving the run's counter on with each file;
    // returns the index of the first file not yet handled.
    std::size_t CarryOutBatch(long long& counter, ScanTotals& totals);
    // After a rename that went astray, decides again until the file has its
    // line; returns the decision it ended with.
    Decision Settle(const FileInHand& file, Decision decision, Attempt attempt, ScanTotals& totals);
    Attempt Rename(const FileInHand& file, long long n);
    void Record(const FileInHand& file, long long n);

    // The names as the protocol shows them.
    std::string_view ShownOld(const FileInHand& file);
    std::string_view ShownNew(const FileInHand& file);
    void EmitKeep(const FileInHand& file, long long n);
    void EmitDone(const FileInHand& file, long long n);
    void EmitError(const FileInHand& file, long long n, const std::string& reason, ScanTotals& totals);
    void WriteLine();

    const ScanEnvironment& m_env;
    const RunSettings& m_settings;
    const PathRules& m_rules;
    IDirectory& m_directory;
    const std::string& m_path;
    const std::string& m_prefix;
    Protocol& m_protocol;

    FileList m_list;
    std::vector<Subdirectory> m_subdirectories;
    DirectoryView m_view;
    std::vector<Planned> m_batch;
    std::vector<std::pair<std::size_t, long long>> m_recordedAhead;  // file, number
    int m_renamed = 0;  // files renamed in this directory
    bool m_prefixShownEscaped;

    // Scratch, reused so that the hot path allocates nothing.
    std::string m_newName;
    std::size_t m_composedDigits = 0;  // of m_newName, with its extension and
    std::string m_composedExtension;   // number: what ComposeNewName need not
    long long m_composedNumber = 0;    // write again
    std::string m_line;
    std::string m_displayOld;
    std::string m_displayNew;
};

bool DirectoryScan::List() {
    return m_directory.List([this](const DirEntry& entry) {
        const bool nameIsTarget = m_view.Add(entry.name);
        if (entry.isDots) return;
        std::string_view baseName;
        std::string_view extension;
        SplitName(entry.name, baseName, extension);
        if (IsReservedBaseName(baseName)) return;
        if (entry.isDirectory) {
            m_subdirectories.push_back({std::string(entry.name), entry.isLink});
        } else if (PassesFilter(extension, m_env.upperFilter)) {
            const bool escaped = ForDisplay(entry.name, m_rules, m_displayOld).data() != entry.name.data();
            m_list.files.push_back({static_cast<std::uint32_t>(m_list.names.size()),
                                    static_cast<std::uint16_t>(entry.name.size()),
                                    static_cast<std::uint16_t>(baseName.size()), escaped, nameIsTarget,
                                    m_view.Extension(extension), entry.identity});
            m_list.names.insert(m_list.names.end(), entry.name.begin(), entry.name.end());
            m_list.names.push_back('\0');
        }
    });
}

bool DirectoryScan::Confirm(bool recurse) {
    if (m_settings.m_bNoAsk || m_settings.m_bSimulate) return true;
    const std::string path = Displayed(m_path, m_rules);
    const int files = static_cast<int>(m_list.files.size());
    const std::string question =
        recurse ? Format(texts::kConfirmRecursive, path.c_str(), path.c_str(),
                         static_cast<int>(m_subdirectories.size()), files)
                : Format(texts::kConfirm, path.c_str(), path.c_str(), files);
    return m_env.host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

bool DirectoryScan::OrderFiles(IFileOrder& order, long long filesHandled) {
    return order.Order(m_directory, m_list, m_env.host, {filesHandled, m_path});
}

void DirectoryScan::AppendHeader(long long counter) {
    m_protocol.AppendAndSelect("");
    m_protocol.AppendAndSelect(Format(texts::kHeaderPath, Displayed(m_path, m_rules).c_str()));
    m_protocol.AppendAndSelect(Format(texts::kHeaderStart, counter));
    m_protocol.AppendAndSelect("");
}

FileInHand DirectoryScan::InHand(std::size_t file) const {
    const ListedFile& listed = m_list.files[file];
    const std::string_view name = m_list.Name(listed);
    return {listed, name, name.substr(0, listed.baseLength), name.substr(listed.baseLength), listed.extension};
}

// The digits "%05lld" writes for a number of the scan (never negative).
std::size_t NumberDigits(long long n) {
    std::size_t digits = 5;
    for (auto rest = static_cast<unsigned long long>(n) / 100000; rest > 0; rest /= 10) ++digits;
    return digits;
}

void DirectoryScan::ComposeNewName(const FileInHand& file, long long n) {
    const std::size_t digits = NumberDigits(n);
    // Composed for every file when it is planned and again when it is
    // renamed (and for its journal record); mostly only the number changes,
    // and mostly to the next one, so the prefix and the extension stay in
    // place and only the digits that change are written.
    if (digits == m_composedDigits && file.extensionText == m_composedExtension) {
        if (n == m_composedNumber) return;
        if (n == m_composedNumber + 1) {
            // As many digits as before, so the carry ends within them.
            char* digit = m_newName.data() + m_prefix.size() + digits - 1;
            while (*digit == '9') *digit-- = '0';
            ++*digit;
            m_composedNumber = n;
            return;
        }
    } else {
        LayOutNewName(file, digits);
    }
    // From the last digit on, two at a time.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* digit = m_newName.data() + m_prefix.size() + digits;
    auto rest = static_cast<unsigned long long>(n);
    std::size_t left = digits;
    for (; left >= 2; left -= 2, rest /= 100) {
        digit -= 2;
        std::memcpy(digit, kPairs + 2 * (rest % 100), 2);
    }
    if (left == 1) *--digit = static_cast<char>('0' + rest % 10);
    m_composedNumber = n;
}

void DirectoryScan::LayOutNewName(const FileInHand& file, std::size_t digits) {
    m_newName.resize(m_prefix.size() + digits + file.extensionText.size());
    std::copy(m_prefix.begin(), m_prefix.end(), m_newName.data());
    std::copy(file.extensionText.begin(), file.extensionText.end(), m_newName.data() + m_prefix.size() + digits);
    m_composedDigits = digits;
    m_composedExtension.assign(file.extensionText);
}

long long DirectoryScan::NextFreeNumber(const FileInHand& file, long long n) const {
    while (m_view.IsTaken(file.extension, n)) ++n;
    return n;
}

// The rules of the scan, in their order: a taken target keeps the file or
// moves it on to the next free number; a free one keeps an already numbered
// file unless renaming for sure; everything else is renamed.
Decision DirectoryScan::Decide(const FileInHand& file, long long counter) {
    if (m_view.IsTaken(file.extension, counter)) return AfterTaken(file, counter);
    if (!m_settings.m_bRenameForSure && KeepsAlreadyNumbered(file.baseName, counter)) {
        return {Decision::Kind::Keep, counter, counter, nullptr};
    }
    return Renaming(file, counter);
}

Decision DirectoryScan::AfterTaken(const FileInHand& file, long long n) {
    if (!m_settings.m_bRenameForSure) return {Decision::Kind::Keep, n + 1, n + 1, nullptr};
    return Renaming(file, NextFreeNumber(file, n + 1));
}

Decision DirectoryScan::Renaming(const FileInHand& file, long long n) {
    // A name that cannot be written in full, or a number past the printable
    // range, is an error, never a shortened name.
    if (n > kLargestNumber) return {Decision::Kind::Error, n, n + 1, texts::kReasonNumberTooLarge};
    ComposeNewName(file, n);
    if (!m_directory.Fits(m_newName) || !m_directory.Fits(file.oldName)) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonNameTooLong};
    }
    if (m_protocol.IsLog(file.listed.identity)) return {Decision::Kind::Error, n, n + 1, texts::kReasonOwnLog};
    if (m_env.journal != nullptr && m_env.journal->IsJournalFile(file.listed.identity)) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonOwnJournal};
    }
    return {Decision::Kind::Rename, n, n + 1, nullptr};
}

void DirectoryScan::Record(const FileInHand& file, long long n) {
    if (m_env.journal == nullptr) return;
    ComposeNewName(file, n);
    // The identity a file made later under a freed inode cannot have, from
    // the same call the undo asks, unless the listing gave that one already.
    FileIdentity identity;
    if (m_directory.ListingIdentifiesFully() || !m_directory.Identify(file.oldName.data(), identity)) {
        identity = file.listed.identity;
    }
    m_env.journal->Add(file.oldName, m_newName, identity);
}

Attempt DirectoryScan::Rename(const FileInHand& file, long long n) {
    ComposeNewName(file, n);
    Attempt attempt{RenameResult::Done, {}};
    if (!m_settings.m_bSimulate) {
        attempt.result = m_directory.Rename(file.oldName.data(), m_newName.c_str(), attempt.reason);
    }
    return attempt;
}

bool DirectoryScan::RecordedAhead(std::size_t file, long long number) const {
    for (const auto& [recordedFile, recordedNumber] : m_recordedAhead) {
        if (recordedFile == file && recordedNumber == number) return true;
    }
    return false;
}

bool DirectoryScan::PlanBatch(std::size_t first, long long counter) {
    m_batch.clear();
    bool recorded = false;
    for (std::size_t i = first; i < m_list.files.size() && m_batch.size() < kBatchSize; ++i) {
        const FileInHand file = InHand(i);
        const Decision decision = Decide(file, counter);
        m_batch.push_back({i, decision});
        counter = decision.nextCounter;  // the plan's own, for the next file
        if (decision.kind != Decision::Kind::Rename) continue;
        // Planned as if it succeeds; RollBack takes it back if it does not.
        if (file.listed.nameIsTarget) m_view.Remove(file.oldName);
        m_view.MarkTaken(file.extension, decision.number);
        // Planned again as before a rollback: its record is in the journal already.
        if (RecordedAhead(i, decision.number)) continue;
        Record(file, decision.number);
        recorded = true;
    }
    m_recordedAhead.clear();
    return !recorded || m_env.journal == nullptr || m_env.journal->Commit();
}

void DirectoryScan::RollBack(std::size_t fromEntry) {
    m_recordedAhead.clear();
    for (std::size_t i = m_batch.size(); i-- > fromEntry;) {
        const Planned& planned = m_batch[i];
        if (planned.decision.kind != Decision::Kind::Rename) continue;
        if (i > fromEntry) m_recordedAhead.emplace_back(planned.file, planned.decision.number);
        const FileInHand file = InHand(planned.file);
        m_view.MarkFree(file.extension, planned.decision.number);
        if (file.listed.nameIsTarget) m_view.Add(file.oldName);
    }
}

Decision DirectoryScan::Settle(const FileInHand& file, Decision decision, Attempt attempt, ScanTotals& totals) {
    for (;;) {
        if (attempt.result == RenameResult::Done) {
            if (file.listed.nameIsTarget) m_view.Remove(file.oldName);
            m_view.MarkTaken(file.extension, decision.number);
            EmitDone(file, decision.number);
            ++m_renamed;
            return decision;
        }
        if (attempt.result == RenameResult::Failed) {
            EmitError(file, decision.number, attempt.reason, totals);
            return decision;
        }
        // The name appeared after the listing: now it is taken.
        m_view.MarkTaken(file.extension, decision.number);
        decision = AfterTaken(file, decision.number);
        if (decision.kind == Decision::Kind::Keep) {
            EmitKeep(file, decision.number);
            return decision;
        }
        if (decision.kind == Decision::Kind::Error) {
            EmitError(file, decision.number, decision.reason, totals);
            return decision;
        }
        Record(file, decision.number);
        if (m_env.journal != nullptr && !m_env.journal->Commit()) {
            // No rename without its record: the run ends here.
            EmitError(file, decision.number, texts::kReasonJournalFailed, totals);
            totals.stop = StopReason::JournalFailed;
            return decision;
        }
        attempt = Rename(file, decision.number);
    }
}

int DirectoryScan::RenumberFiles(long long& counter, ScanTotals& totals) {
    m_renamed = 0;
    m_view.Reserve(m_list.files.size());
    for (std::size_t next = 0; next < m_list.files.size() && !totals.Stopped();) {
        if (!PlanBatch(next, counter)) {
            // No rename without its record: the run ends before this batch.
            totals.stop = StopReason::JournalFailed;
            break;
        }
        next = CarryOutBatch(counter, totals);
    }
    return m_renamed;
}

std::size_t DirectoryScan::CarryOutBatch(long long& counter, ScanTotals& totals) {
    for (std::size_t entry = 0; entry < m_batch.size(); ++entry) {
        const Planned& planned = m_batch[entry];
        const FileInHand file = InHand(planned.file);
        long long nextCounter = planned.decision.nextCounter;
        bool asPlanned = true;
        switch (planned.decision.kind) {
        case Decision::Kind::Keep:
            EmitKeep(file, planned.decision.number);
            break;
        case Decision::Kind::Error:
            EmitError(file, planned.decision.number, planned.decision.reason, totals);
            break;
        case Decision::Kind::Rename: {
            Attempt attempt = Rename(file, planned.decision.number);
            if (attempt.result == RenameResult::Done) {
                EmitDone(file, planned.decision.number);
                ++m_renamed;
                break;
            }
            // The plan after this file assumed this rename: take it back, and
            // let this file settle from where it stood.
            asPlanned = false;
            RollBack(entry);
            nextCounter = Settle(file, planned.decision, std::move(attempt), totals).nextCounter;
            break;
        }
        }
        // The only place where the run's counter moves within a directory.
        counter = nextCounter;
        ++totals.filesHandled;
        m_env.host.ShowProgress({totals.filesHandled, m_path});
        if (m_env.host.StopRequested()) totals.stop = StopReason::Asked;
        if (!asPlanned || totals.Stopped()) return planned.file + 1;
    }
    return m_batch.back().file + 1;
}

void DirectoryScan::WriteLine() {
    m_protocol.AppendAndSelect(m_line);
    if (m_settings.m_bLogging) m_protocol.WriteLogLine(m_line);
}

std::string_view DirectoryScan::ShownOld(const FileInHand& file) {
    return file.listed.shownEscaped ? ForDisplay(file.oldName, m_rules, m_displayOld) : file.oldName;
}

std::string_view DirectoryScan::ShownNew(const FileInHand& file) {
    const bool escaped = file.listed.shownEscaped || m_prefixShownEscaped;
    return escaped ? ForDisplay(m_newName, m_rules, m_displayNew) : std::string_view(m_newName);
}

void DirectoryScan::EmitKeep(const FileInHand& file, long long n) {
    FormatLine<texts::kKeep>(m_line, n, ShownOld(file));
    WriteLine();
}

void DirectoryScan::EmitDone(const FileInHand& file, long long n) {
    // m_newName holds the name it was renamed to.
    FormatLine<texts::kDone>(m_line, n, ShownOld(file), ShownNew(file));
    WriteLine();
}

void DirectoryScan::EmitError(const FileInHand& file, long long n, const std::string& reason, ScanTotals& totals) {
    ComposeNewName(file, n);
    const std::string_view oldName = ShownOld(file);
    const std::string_view newName = ShownNew(file);
    FormatLine<texts::kError>(m_line, n, oldName, newName);
    WriteLine();
    m_env.host.ExplainError(Displayed(m_path, m_rules), oldName, newName, reason);
    ++totals.failedFiles;
}

}  // namespace

namespace {

// One directory of the tree at this depth, by its name within its parent
// (empty for the top): listed, confirmed and its files numbered. True when
// its files were handled; its subdirectories, links among them, are then in
// subdirectories.
bool ScanOne(const ScanEnvironment& env, IDirectory* directory, const std::string& path, std::size_t depth,
             std::string_view name, long long& counter, const std::string& prefix, bool recurse, Protocol& protocol,
             ScanTotals& totals, std::vector<Subdirectory>& subdirectories) {
    std::unique_ptr<DirectoryScan> scan;
    if (directory != nullptr) {
        scan = std::make_unique<DirectoryScan>(env, *directory, path, prefix, protocol);
        if (!scan->List()) scan.reset();
    }
    if (scan == nullptr) {
        const std::string message = Format(texts::kPathNotFound, Displayed(path, env.fileSystem.Rules()).c_str());
        env.host.ShowMessage(message, texts::kBoxTitle, BoxKind::Warning);
        protocol.AppendOnly(message);
        ++totals.unlistedDirectories;
        return false;
    }
    if (!scan->Confirm(recurse)) {
        // A stop asked for during the question ends the run here.
        if (env.host.StopRequested()) totals.stop = StopReason::Asked;
        return false;
    }

    // Only now, so that an order that reads the files reads none the user said
    // No to. A stop meanwhile leaves every file of the directory as it is, as
    // a stop before its first file would.
    if (env.order != nullptr && !scan->OrderFiles(*env.order, totals.filesHandled)) {
        totals.stop = StopReason::Asked;
    }
    if (env.journal != nullptr) env.journal->EnterDirectory(depth, name, directory->Identity());
    scan->AppendHeader(counter);
    env.host.ShowProgress({totals.filesHandled, path});
    const int renamed = scan->RenumberFiles(counter, totals);
    totals.renamableFiles += static_cast<int>(scan->FileCount());
    totals.renamedFiles += renamed;
    subdirectories = scan->TakeSubdirectories();
    totals.examinedPaths += static_cast<int>(subdirectories.size());
    return true;
}

// A directory of the walk with subdirectories still to enter.
struct Level {
    std::unique_ptr<IDirectory> owned;  // null for the top, which the caller holds
    IDirectory* directory;
    std::vector<Subdirectory> subdirectories;
    std::size_t next;        // the first of them not yet taken
    std::size_t depth;
    std::size_t pathLength;  // of the walk's path while this directory was in hand
};

// Everything below the top, depth first and each directory's subdirectories
// in their listing order, as a recursion would go, but on a stack of its own:
// depth costs no call stack. A level keeps its directory, the names of its
// subdirectories and a length; the one path of the walk grows by a name going
// down and is cut back going up. A level goes as soon as its last
// subdirectory is opened, and its directory (on POSIX a descriptor) with it:
// only directories with subdirectories still to enter stay open, so a chain
// of any depth holds the top and the directory in hand. Where they pass the
// process's limit of open descriptors, the next subdirectory cannot be opened
// or listed: it is reported as not found, like one that is gone, and what
// lies below it is left alone; the walk goes on with the rest.
void ScanBelowTop(const ScanEnvironment& env, IDirectory& top, std::vector<Subdirectory> subdirectories,
                  long long& counter, Protocol& protocol, ScanTotals& totals) {
    const RunSettings& settings = env.settings;
    const PathRules& rules = env.fileSystem.Rules();
    std::string path(top.TopNamePrefix());
    std::vector<Level> levels;
    levels.push_back({nullptr, &top, std::move(subdirectories), 0, 0, path.size()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subdirectories.size()) {
            levels.pop_back();
            continue;
        }
        // Once stopped, no directory is entered any more.
        if (totals.Stopped()) break;
        if (env.host.StopRequested()) {
            totals.stop = StopReason::Asked;
            break;
        }
        const Subdirectory& subdirectory = level.subdirectories[level.next++];
        // A link is counted but never followed: it may lead out of the tree.
        if (subdirectory.isLink) continue;

        // The top's prefix ends with its separator; below it, one joins each name.
        path.resize(level.pathLength);
        if (level.depth > 0) path += rules.componentSeparator;
        const std::size_t nameBegins = path.size();
        path += subdirectory.name;
        // The name with the separator before it derives as the full path does.
        const std::string subPrefix =
            settings.m_bNameLikeDirectory
                ? DeriveNameFromPath(std::string_view(path).substr(nameBegins > 0 ? nameBegins - 1 : 0), rules)
                : settings.m_strName;
        if (settings.m_bInitEachDirectory) counter = settings.m_nStart;
        // Opened only now, through its parent: what is entered is what stands there now.
        std::unique_ptr<IDirectory> opened = level.directory->OpenSubdirectory(subdirectory.name);
        const std::size_t depth = level.depth + 1;
        if (level.next == level.subdirectories.size()) levels.pop_back();  // level and subdirectory go

        std::vector<Subdirectory> below;
        if (ScanOne(env, opened.get(), path, depth, std::string_view(path).substr(nameBegins), counter, subPrefix,
                    true, protocol, totals, below) &&
            !below.empty()) {
            IDirectory* directory = opened.get();
            levels.push_back({std::move(opened), directory, std::move(below), 0, depth, path.size()});
        }
    }
}

}  // namespace

bool ScanOpenedDirectory(const ScanEnvironment& env, IDirectory* directory, const std::string& path, long long& counter,
                         const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals) {
    std::vector<Subdirectory> subdirectories;
    if (!ScanOne(env, directory, path, 0, {}, counter, prefix, recurse, protocol, totals, subdirectories)) return false;
    if (recurse && !subdirectories.empty()) {
        ScanBelowTop(env, *directory, std::move(subdirectories), counter, protocol, totals);
    }
    return true;
}

bool IsReservedBaseName(std::string_view baseName) {
    return EqualsIgnoringAsciiCase(baseName, "#rename") || EqualsIgnoringAsciiCase(baseName, "_INDEX") ||
           EqualsIgnoringAsciiCase(baseName, "_MAIN_INDEX");
}

bool PassesFilter(std::string_view extension, std::string_view upperFilter) {
    // The key is the upper-cased extension and a bar, found anywhere in the filter.
    const std::size_t keyLength = extension.size() + 1;
    for (std::size_t at = 0; at + keyLength <= upperFilter.size(); ++at) {
        std::size_t i = 0;
        while (i < extension.size() && UpperAscii(extension[i]) == upperFilter[at + i]) ++i;
        if (i == extension.size() && upperFilter[at + i] == '|') return true;
    }
    return false;
}

int LeadingNumber(std::string_view text) {
    std::size_t blanks = 0;
    while (blanks < text.size() && (text[blanks] == ' ' || (text[blanks] >= '\t' && text[blanks] <= '\r'))) ++blanks;
    return ReadSignedDecimal(text.substr(blanks)).value;
}

bool KeepsAlreadyNumbered(std::string_view baseName, long long n) {
    if (baseName.size() != 4) return false;
    const int number = LeadingNumber(baseName);
    return number != 0 && number < n;
}

bool ScanDirectory(const ScanEnvironment& env, const std::string& path, long long& counter,
                   const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals) {
    const std::unique_ptr<IDirectory> directory = env.fileSystem.OpenDirectory(path);
    return ScanOpenedDirectory(env, directory.get(), path, counter, prefix, recurse, protocol, totals);
}
