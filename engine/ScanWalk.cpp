// The walk through a run's directory tree.
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "DirectoryScan.h"
#include "DisplayText.h"
#include "FileOrder.h"
#include "Format.h"
#include "NameRules.h"
#include "PathRules.h"
#include "Scan.h"
#include "Texts.h"
#include "Warning.h"

namespace {

// A directory of the walk with subdirectories still to enter.
struct Level {
    std::unique_ptr<IDirectory> owned;  // null for the top, which the caller holds
    IDirectory* directory;
    std::vector<Subdirectory> subdirectories;
    std::size_t next;        // the first of them not yet taken
    std::size_t depth;
    std::size_t pathLength;  // of the walk's path while this directory was in hand
};

// Everything of one walk that its directories share.
class TreeWalk {
public:
    TreeWalk(const ScanEnvironment& env, Protocol& protocol, ScanTotals& totals, long long& counter)
        : m_env(env), m_protocol(protocol), m_totals(totals), m_counter(counter) {}

    // One directory of the tree at this depth, by its name within its parent
    // (empty for the top), with the walk's path naming it: listed, confirmed
    // and its files numbered. Its subdirectories, links among them, when its
    // files were handled; none when it could not be listed or the user said No.
    // listed: a subdirectory's identity in its parent's listing (null for the
    // top); a directory opened in its place is not the tree's: its files get
    // their ERROR lines, and nothing in it is renamed or entered.
    std::optional<std::vector<Subdirectory>> ScanOne(IDirectory* directory, const FileIdentity* listed,
                                                     const std::string& path, std::size_t depth,
                                                     std::string_view name, const std::string& namePrefix,
                                                     bool recurse);

    // Everything below the top, depth first and each directory's
    // subdirectories in their listing order, as a recursion would go, but on
    // a stack of its own: depth costs no call stack. A level keeps its
    // directory, the names of its subdirectories and a length; the one path
    // of the walk grows by a name going down and is cut back going up. A
    // level goes as soon as its last subdirectory is opened, and its
    // directory (on POSIX a descriptor) with it: only directories with
    // subdirectories still to enter stay open, so a chain of any depth holds
    // the top and the directory in hand. Where they pass the process's limit
    // of open descriptors, the next subdirectory cannot be opened or listed:
    // it is reported as not found, like one that is gone, and what lies below
    // it is left alone; the walk goes on with the rest.
    void BelowTop(IDirectory& top, std::vector<Subdirectory> subdirectories);

private:
    // The name prefix of a subdirectory's files; nameBegins is where its name
    // begins in the walk's path.
    std::string NamePrefixOf(const std::string& path, std::size_t nameBegins) const;

    const ScanEnvironment& m_env;
    Protocol& m_protocol;
    ScanTotals& m_totals;
    long long& m_counter;
};

std::optional<std::vector<Subdirectory>> TreeWalk::ScanOne(IDirectory* directory, const FileIdentity* listed,
                                                           const std::string& path, std::size_t depth,
                                                           std::string_view name, const std::string& namePrefix,
                                                           bool recurse) {
    std::unique_ptr<DirectoryScan> scan;
    if (directory != nullptr) {
        scan = std::make_unique<DirectoryScan>(m_env, *directory, path, namePrefix, m_protocol);
        if (!scan->List()) scan.reset();
    }
    if (scan == nullptr) {
        Warn(m_env.host, Format(texts::kPathNotFound, Displayed(path, m_env.fileSystem.Rules()).c_str()));
        ++m_totals.unlistedDirectories;
        return std::nullopt;
    }
    // Exchanged or replaced since its parent was listed, or of a name the
    // undo would not go through (on Windows a colon, which Linux makes): no
    // question, for nothing in it or below it will be touched.
    const char* refusal = nullptr;
    if (listed != nullptr && !directory->IsListedAs(*listed)) {
        refusal = texts::kReasonDirectoryGone;
    } else if (depth > 0 && !NamesOneEntry(name, m_env.fileSystem.Rules())) {
        refusal = texts::kReasonDirectoryNotPlain;
    }
    if (refusal != nullptr) {
        scan->AppendHeader(m_counter);
        scan->RefuseFiles(m_counter, m_totals, refusal);
        m_totals.renamableFiles += static_cast<int>(scan->FileCount());
        return std::vector<Subdirectory>();
    }
    // A prefix derived from a subdirectory's name is checked as the run
    // checked the typed one; its files then get their ERROR lines, while its
    // subdirectories, named each after itself, are scanned as ever.
    const bool prefixRefused = depth > 0 && m_env.settings.m_bNameLikeDirectory && !IsValidPrefix(namePrefix);
    if (prefixRefused) {
        Warn(m_env.host, Format(texts::kInvalidName, Displayed(namePrefix, m_env.fileSystem.Rules()).c_str()));
    }
    if (!scan->Confirm(recurse)) {
        // A stop asked for during the question ends the run here.
        if (m_env.host.StopRequested()) m_totals.stop = StopReason::Asked;
        return std::nullopt;
    }

    // Only now, so that an order that reads the files reads none the user said
    // No to. A stop meanwhile leaves every file of the directory as it is, as
    // a stop before its first file would.
    IFileOrder::OrderResult ordered = IFileOrder::OrderResult::Ordered;
    if (m_env.order != nullptr && !prefixRefused) ordered = scan->OrderFiles(*m_env.order, m_totals.filesHandled);
    if (ordered == IFileOrder::OrderResult::Stopped) m_totals.stop = StopReason::Asked;
    if (m_env.journal != nullptr) m_env.journal->EnterDirectory(depth, name, directory->Identity());
    scan->AppendHeader(m_counter);
    m_env.host.ShowProgress({m_totals.filesHandled, path});
    if (prefixRefused) {
        scan->RefuseFiles(m_counter, m_totals, texts::kReasonInvalidPrefix);
    } else if (ordered == IFileOrder::OrderResult::OutOfHandles) {
        // A file whose date could not be read would be numbered out of its
        // place: none is renamed, and each says why.
        scan->RefuseFiles(m_counter, m_totals, texts::kReasonOutOfHandles);
    } else {
        m_totals.renamedFiles += scan->RenumberFiles(m_counter, m_totals);
    }
    m_totals.renamableFiles += static_cast<int>(scan->FileCount());
    std::vector<Subdirectory> subdirectories = scan->TakeSubdirectories();
    m_totals.examinedPaths += static_cast<int>(subdirectories.size());
    return subdirectories;
}

std::string TreeWalk::NamePrefixOf(const std::string& path, std::size_t nameBegins) const {
    const RunSettings& settings = m_env.settings;
    if (!settings.m_bNameLikeDirectory) return settings.m_strName;
    // The name with the separator before it derives as the full path does.
    return DeriveNameFromPath(std::string_view(path).substr(nameBegins > 0 ? nameBegins - 1 : 0),
                              m_env.fileSystem.Rules());
}

void TreeWalk::BelowTop(IDirectory& top, std::vector<Subdirectory> subdirectories) {
    const PathRules& rules = m_env.fileSystem.Rules();
    std::string path(top.TopPathWithSeparator());
    std::vector<Level> levels;
    levels.push_back({nullptr, &top, std::move(subdirectories), 0, 0, path.size()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subdirectories.size()) {
            levels.pop_back();
            continue;
        }
        // Once stopped, no directory is entered any more.
        if (m_totals.Stopped()) break;
        if (m_env.host.StopRequested()) {
            m_totals.stop = StopReason::Asked;
            break;
        }
        const Subdirectory& subdirectory = level.subdirectories[level.next++];
        // A link is counted but never followed: it may lead out of the tree.
        if (subdirectory.isLink) continue;

        // The top's path ends with its separator; below it, one joins each name.
        path.resize(level.pathLength);
        if (level.depth > 0) path += rules.componentSeparator;
        const std::size_t nameBegins = path.size();
        path += subdirectory.name;
        const std::string namePrefix = NamePrefixOf(path, nameBegins);
        if (m_env.settings.m_bInitEachDirectory) m_counter = m_env.settings.m_nStart;
        // Opened only now, through its parent, and entered only as the one listed.
        const FileIdentity listed = subdirectory.identity;
        std::unique_ptr<IDirectory> opened = level.directory->OpenSubdirectory(subdirectory.name);
        const std::size_t depth = level.depth + 1;
        if (level.next == level.subdirectories.size()) levels.pop_back();  // level and subdirectory go

        std::optional<std::vector<Subdirectory>> below = ScanOne(
            opened.get(), &listed, path, depth, std::string_view(path).substr(nameBegins), namePrefix, true);
        if (below && !below->empty()) {
            IDirectory* directory = opened.get();
            levels.push_back({std::move(opened), directory, std::move(*below), 0, depth, path.size()});
        }
    }
}

}  // namespace

bool ScanOpenedDirectory(const ScanEnvironment& env, IDirectory* directory, const std::string& path,
                         long long& counter, const std::string& namePrefix, bool recurse, Protocol& protocol,
                         ScanTotals& totals) {
    TreeWalk walk(env, protocol, totals, counter);
    std::optional<std::vector<Subdirectory>> subdirectories =
        walk.ScanOne(directory, nullptr, path, 0, {}, namePrefix, recurse);
    if (!subdirectories) return false;
    if (recurse && !subdirectories->empty()) walk.BelowTop(*directory, std::move(*subdirectories));
    return true;
}
