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
#include "Format.h"
#include "LineFormat.h"
#include "Numbers.h"
#include "Texts.h"

namespace {

// A file of the directory's file list: its name in the list's name buffer.
struct ListedFile {
    std::uint32_t offset;
    std::uint16_t length;
    std::uint16_t baseLength;  // up to its extension
    bool shownEscaped;         // its name, and so its new name, shows escaped
    DirectoryView::ExtensionId extension;
    FileIdentity identity;
};

struct Subdirectory {
    std::string name;
    bool isLink;
};

// What happens to one file, decided before anything is done.
struct Decision {
    enum class Kind { Keep, Rename, Error };
    Kind kind;
    long long number;       // the number of its line
    long long nextCounter;  // the counter once the file is handled
    const char* reason;     // for an Error decided here
};

// Renames planned together: their journal records go out in one write before
// the first of them is made.
constexpr std::size_t kBatchSize = 512;

// One call of the scan: one directory, its lists and its view.
class DirectoryScan {
public:
    DirectoryScan(ScanEnvironment& env, IDirectory& directory, const std::string& path,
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
    void AppendHeader(long long counter);
    int RenumberFiles(long long& counter, ScanTotals& totals);
    void ForgetFiles();

    std::size_t FileCount() const { return m_files.size(); }
    const std::vector<Subdirectory>& Subdirectories() const { return m_subdirectories; }

private:
    struct Planned {
        std::size_t file;
        Decision decision;
        long long counterBefore;
    };

    // The file's name, base name and extension, for the file being decided.
    void Select(const ListedFile& file);
    Decision Decide(long long counter);
    Decision AfterTaken(long long n);
    Decision Renaming(long long n);
    long long NextFreeNumber(long long n) const;
    void ComposeNewName(long long n);
    std::size_t NewNameLength(long long n) const;

    void PlanBatch(std::size_t first, long long& counter);
    void RollBack(std::size_t fromEntry);
    // Whether the journal holds this rename already, from a plan rolled back.
    bool RecordedAhead(std::size_t file, long long number) const;
    // Makes the batch's renames in order, up to the first that goes otherwise
    // than planned; returns the index of the first file not yet handled.
    std::size_t CarryOutBatch(long long& counter, ScanTotals& totals);
    // False when a rename went otherwise than planned (m_result says how).
    bool CarryOut(const Decision& decision, ScanTotals& totals);
    // After a rename that went astray, decides again until the file has its line.
    void Settle(Decision decision, long long& counter, ScanTotals& totals);
    RenameResult Rename(std::string& reason);
    void Record(long long n);

    // The names as the protocol shows them.
    std::string_view ShownOld();
    std::string_view ShownNew();
    void Emit(const Decision& decision);
    void EmitDone(long long n);
    void EmitError(long long n, const std::string& reason, ScanTotals& totals);
    void WriteLine();

    ScanEnvironment& m_env;
    const RunSettings& m_settings;
    const PathRules& m_rules;
    IDirectory& m_directory;
    const std::string& m_path;
    const std::string& m_prefix;
    Protocol& m_protocol;

    std::vector<char> m_names;  // the file list's names, each with its zero
    std::vector<ListedFile> m_files;
    std::vector<Subdirectory> m_subdirectories;
    DirectoryView m_view;
    std::vector<Planned> m_batch;
    std::vector<std::pair<std::size_t, long long>> m_recordedAhead;  // file, number
    int m_renamed = 0;                           // files renamed in this directory
    RenameResult m_result = RenameResult::Done;  // of the last rename
    std::string m_reason;                        // of the last failed rename
    bool m_prefixShownEscaped;

    // The file being decided.
    const ListedFile* m_file = nullptr;
    std::string_view m_oldName;  // ends with its zero in m_names
    std::string_view m_baseName;
    std::string_view m_extensionText;
    DirectoryView::ExtensionId m_extension = 0;

    // Scratch, reused so that the hot path allocates nothing.
    std::string m_newName;
    std::size_t m_composedDigits = 0;  // of m_newName, with its extension:
    std::string m_composedExtension;   // what ComposeNewName need not write again
    std::string m_line;
    std::string m_displayOld;
    std::string m_displayNew;
};

bool DirectoryScan::List() {
    return m_directory.List([this](const DirEntry& entry) {
        m_view.Add(entry.name);
        if (entry.isDots) return;
        std::string_view baseName;
        std::string_view extension;
        SplitName(entry.name, baseName, extension);
        if (IsReservedBaseName(baseName)) return;
        if (entry.isDirectory) {
            m_subdirectories.push_back({std::string(entry.name), entry.isLink});
        } else if (PassesFilter(extension, m_settings.m_strFilter)) {
            const bool escaped = ForDisplay(entry.name, m_rules, m_displayOld).data() != entry.name.data();
            m_files.push_back({static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint16_t>(entry.name.size()),
                               static_cast<std::uint16_t>(baseName.size()), escaped, m_view.Extension(extension),
                               entry.identity});
            m_names.insert(m_names.end(), entry.name.begin(), entry.name.end());
            m_names.push_back('\0');
        }
    });
}

bool DirectoryScan::Confirm(bool recurse) {
    if (m_settings.m_bNoAsk || m_settings.m_bSimulate) return true;
    const std::string path = Displayed(m_path, m_rules);
    const int files = static_cast<int>(m_files.size());
    const std::string question =
        recurse ? Format(texts::kConfirmRecursive, path.c_str(), path.c_str(),
                         static_cast<int>(m_subdirectories.size()), files)
                : Format(texts::kConfirm, path.c_str(), path.c_str(), files);
    return m_env.host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

void DirectoryScan::AppendHeader(long long counter) {
    m_protocol.AppendAndSelect("");
    m_protocol.AppendAndSelect(Format(texts::kHeaderPath, Displayed(m_path, m_rules).c_str()));
    m_protocol.AppendAndSelect(Format(texts::kHeaderStart, counter));
    m_protocol.AppendAndSelect("");
}

void DirectoryScan::Select(const ListedFile& file) {
    m_file = &file;
    m_oldName = std::string_view(m_names.data() + file.offset, file.length);
    m_baseName = m_oldName.substr(0, file.baseLength);
    m_extensionText = m_oldName.substr(file.baseLength);
    m_extension = file.extension;
}

// The digits "%05lld" writes for a number of the scan (never negative).
std::size_t NumberDigits(long long n) {
    std::size_t digits = 5;
    for (auto rest = static_cast<unsigned long long>(n) / 100000; rest > 0; rest /= 10) ++digits;
    return digits;
}

void DirectoryScan::ComposeNewName(long long n) {
    const std::size_t digits = NumberDigits(n);
    // Composed for every file, and again for its journal record; mostly only
    // the number changes, so the prefix and the extension stay in place.
    if (digits != m_composedDigits || m_extensionText != m_composedExtension) {
        m_newName.resize(m_prefix.size() + digits + m_extensionText.size());
        std::copy(m_prefix.begin(), m_prefix.end(), m_newName.data());
        std::copy(m_extensionText.begin(), m_extensionText.end(), m_newName.data() + m_prefix.size() + digits);
        m_composedDigits = digits;
        m_composedExtension.assign(m_extensionText);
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
}

std::size_t DirectoryScan::NewNameLength(long long n) const {
    return m_prefix.size() + NumberDigits(n) + m_extensionText.size();
}

long long DirectoryScan::NextFreeNumber(long long n) const {
    while (m_view.IsTaken(m_extension, n)) ++n;
    return n;
}

// The rules of the scan, in their order: a taken target keeps the file or
// moves it on to the next free number; a free one keeps an already numbered
// file unless renaming for sure; everything else is renamed.
Decision DirectoryScan::Decide(long long counter) {
    if (m_view.IsTaken(m_extension, counter)) return AfterTaken(counter);
    if (!m_settings.m_bRenameForSure && KeepsAlreadyNumbered(m_baseName, counter)) {
        return {Decision::Kind::Keep, counter, counter, nullptr};
    }
    return Renaming(counter);
}

Decision DirectoryScan::AfterTaken(long long n) {
    if (!m_settings.m_bRenameForSure) return {Decision::Kind::Keep, n + 1, n + 1, nullptr};
    return Renaming(NextFreeNumber(n + 1));
}

Decision DirectoryScan::Renaming(long long n) {
    // A name that cannot be written in full, or a number past the printable
    // range, is an error, never a shortened name.
    if (n > kLargestNumber) return {Decision::Kind::Error, n, n + 1, texts::kReasonNumberTooLarge};
    if (!m_directory.Fits(NewNameLength(n)) || !m_directory.Fits(m_oldName.size())) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonNameTooLong};
    }
    if (m_protocol.IsLog(m_file->identity)) return {Decision::Kind::Error, n, n + 1, texts::kReasonOwnLog};
    return {Decision::Kind::Rename, n, n + 1, nullptr};
}

void DirectoryScan::Record(long long n) {
    if (m_env.journal == nullptr) return;
    ComposeNewName(n);
    m_env.journal->Add(m_directory.NamePrefix(), m_oldName, m_newName, m_file->identity);
}

RenameResult DirectoryScan::Rename(std::string& reason) {
    if (m_settings.m_bSimulate) return RenameResult::Done;
    return m_directory.Rename(m_oldName.data(), m_newName.c_str(), reason);
}

bool DirectoryScan::RecordedAhead(std::size_t file, long long number) const {
    for (const auto& [recordedFile, recordedNumber] : m_recordedAhead) {
        if (recordedFile == file && recordedNumber == number) return true;
    }
    return false;
}

void DirectoryScan::PlanBatch(std::size_t first, long long& counter) {
    m_batch.clear();
    bool recorded = false;
    for (std::size_t i = first; i < m_files.size() && m_batch.size() < kBatchSize; ++i) {
        Select(m_files[i]);
        const Decision decision = Decide(counter);
        m_batch.push_back({i, decision, counter});
        counter = decision.nextCounter;
        if (decision.kind != Decision::Kind::Rename) continue;
        // Planned as if it succeeds; RollBack takes it back if it does not.
        m_view.Remove(m_oldName);
        m_view.MarkTaken(m_extension, decision.number);
        // Planned again as before a rollback: its record is in the journal already.
        if (RecordedAhead(i, decision.number)) continue;
        Record(decision.number);
        recorded = true;
    }
    m_recordedAhead.clear();
    if (recorded && m_env.journal != nullptr) m_env.journal->Commit();
}

void DirectoryScan::RollBack(std::size_t fromEntry) {
    m_recordedAhead.clear();
    for (std::size_t i = m_batch.size(); i-- > fromEntry;) {
        const Planned& planned = m_batch[i];
        if (planned.decision.kind != Decision::Kind::Rename) continue;
        if (i > fromEntry) m_recordedAhead.emplace_back(planned.file, planned.decision.number);
        Select(m_files[planned.file]);
        m_view.MarkFree(m_extension, planned.decision.number);
        m_view.Add(m_oldName);
    }
}

void DirectoryScan::Settle(Decision decision, long long& counter, ScanTotals& totals) {
    for (RenameResult result = m_result;;) {
        if (result == RenameResult::Done) {
            m_view.Remove(m_oldName);
            m_view.MarkTaken(m_extension, decision.number);
            EmitDone(decision.number);
            ++m_renamed;
            break;
        }
        if (result == RenameResult::Failed) {
            EmitError(decision.number, m_reason, totals);
            break;
        }
        // The name appeared after the listing: now it is taken.
        m_view.MarkTaken(m_extension, decision.number);
        decision = AfterTaken(decision.number);
        if (decision.kind == Decision::Kind::Keep) {
            Emit(decision);
            break;
        }
        if (decision.kind == Decision::Kind::Error) {
            EmitError(decision.number, decision.reason, totals);
            break;
        }
        Record(decision.number);
        if (m_env.journal != nullptr) m_env.journal->Commit();
        ComposeNewName(decision.number);
        result = Rename(m_reason);
    }
    counter = decision.nextCounter;
}

int DirectoryScan::RenumberFiles(long long& counter, ScanTotals& totals) {
    m_renamed = 0;
    m_view.Reserve(m_files.size());
    for (std::size_t next = 0; next < m_files.size() && !totals.stopped;) {
        PlanBatch(next, counter);
        next = CarryOutBatch(counter, totals);
    }
    return m_renamed;
}

std::size_t DirectoryScan::CarryOutBatch(long long& counter, ScanTotals& totals) {
    for (std::size_t entry = 0; entry < m_batch.size(); ++entry) {
        const Planned& planned = m_batch[entry];
        Select(m_files[planned.file]);
        const bool asPlanned = CarryOut(planned.decision, totals);
        if (asPlanned) {
            counter = planned.decision.nextCounter;
        } else {
            // The plan after this file assumed this rename: take it back, and
            // let this file settle from where it stood.
            RollBack(entry);
            counter = planned.counterBefore;
            Select(m_files[planned.file]);
            Settle(planned.decision, counter, totals);
        }
        ++totals.filesHandled;
        m_env.host.ShowProgress({totals.filesHandled, m_path});
        if (m_env.host.StopRequested()) totals.stopped = true;
        if (!asPlanned || totals.stopped) return planned.file + 1;
    }
    return m_batch.back().file + 1;
}

bool DirectoryScan::CarryOut(const Decision& decision, ScanTotals& totals) {
    switch (decision.kind) {
    case Decision::Kind::Keep:
        Emit(decision);
        return true;
    case Decision::Kind::Error:
        EmitError(decision.number, decision.reason, totals);
        return true;
    case Decision::Kind::Rename:
        break;
    }
    ComposeNewName(decision.number);
    m_result = Rename(m_reason);
    if (m_result != RenameResult::Done) return false;
    EmitDone(decision.number);
    ++m_renamed;
    return true;
}

void DirectoryScan::WriteLine() {
    m_protocol.AppendAndSelect(m_line);
    if (m_settings.m_bLogging) m_protocol.WriteLogLine(m_line);
}

std::string_view DirectoryScan::ShownOld() {
    return m_file->shownEscaped ? ForDisplay(m_oldName, m_rules, m_displayOld) : m_oldName;
}

std::string_view DirectoryScan::ShownNew() {
    const bool escaped = m_file->shownEscaped || m_prefixShownEscaped;
    return escaped ? ForDisplay(m_newName, m_rules, m_displayNew) : std::string_view(m_newName);
}

void DirectoryScan::Emit(const Decision& decision) {
    FormatLine<texts::kKeep>(m_line, decision.number, ShownOld());
    WriteLine();
}

void DirectoryScan::EmitDone(long long n) {
    FormatLine<texts::kDone>(m_line, n, ShownOld(), ShownNew());
    WriteLine();
}

void DirectoryScan::EmitError(long long n, const std::string& reason, ScanTotals& totals) {
    ComposeNewName(n);
    const std::string_view oldName = ShownOld();
    const std::string_view newName = ShownNew();
    FormatLine<texts::kError>(m_line, n, oldName, newName);
    WriteLine();
    m_env.host.ExplainError(Displayed(m_path, m_rules), oldName, newName, reason);
    ++totals.failedFiles;
}

void DirectoryScan::ForgetFiles() {
    std::vector<char>().swap(m_names);
    std::vector<ListedFile>().swap(m_files);
    std::vector<Planned>().swap(m_batch);
    m_view.Clear();
}

}  // namespace

bool ScanOpenedDirectory(ScanEnvironment& env, IDirectory* directory, const std::string& path, long long& counter,
                         const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals) {
    RunSettings& settings = env.settings;
    UpperCaseAsciiInPlace(settings.m_strFilter);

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
        if (env.host.StopRequested()) totals.stopped = true;
        return false;
    }

    scan->AppendHeader(counter);
    env.host.ShowProgress({totals.filesHandled, path});
    const int renamed = scan->RenumberFiles(counter, totals);
    totals.renamableFiles += static_cast<int>(scan->FileCount());
    totals.renamedFiles += renamed;
    totals.examinedPaths += static_cast<int>(scan->Subdirectories().size());
    scan->ForgetFiles();

    if (!recurse) return true;
    for (const Subdirectory& subdirectory : scan->Subdirectories()) {
        if (totals.stopped || (totals.stopped = env.host.StopRequested())) break;
        // A link is counted above but never followed: it may lead out of the tree.
        if (subdirectory.isLink) continue;
        const std::string subPath = directory->NamePrefix() + subdirectory.name;
        const std::string subPrefix = settings.m_bNameLikeDirectory
                                          ? DeriveNameFromPath(subPath, env.fileSystem.Rules())
                                          : settings.m_strName;
        if (settings.m_bInitEachDirectory) counter = settings.m_nStart;
        // Opened only now, through its parent: what is entered is what stands there now.
        const std::unique_ptr<IDirectory> opened = directory->OpenSubdirectory(subdirectory.name);
        ScanOpenedDirectory(env, opened.get(), subPath, counter, subPrefix, true, protocol, totals);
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

bool ScanDirectory(ScanEnvironment& env, const std::string& path, long long& counter,
                   const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals) {
    const std::unique_ptr<IDirectory> directory = env.fileSystem.OpenDirectory(path);
    return ScanOpenedDirectory(env, directory.get(), path, counter, prefix, recurse, protocol, totals);
}
