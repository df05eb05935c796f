#include "Journal.h"

#include <algorithm>
#include <charconv>

#include "Format.h"
#include "JournalFormat.h"
#include "JournalKeeping.h"
#include "JournalSettings.h"
#include "JournalTexts.h"

namespace jf = journal_format;

Journal::Journal(IJournalStore& store) : m_store(store), m_inStore(true) {}

Journal::Journal(IJournalStore& files, std::string path) : m_store(files), m_inStore(false), m_path(std::move(path)) {}

Journal::~Journal() { Close(); }

void Journal::Close() {
    if (m_file != nullptr) m_file->Close();
    m_file.reset();
}

bool Journal::Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory,
                    const FileIdentity& topIdentity, std::uint64_t bornBefore) {
    Close();
    m_trouble = Trouble::None;
    m_pendingSize = 0;
    // A reader begins in the top directory.
    m_levels.assign(1, {std::string(), topIdentity});
    m_shared = m_readerLevels = 1;
    m_file = m_inStore ? CreateJournalFile(m_store, started, m_path) : m_store.OpenToWrite(m_path);
    m_fileIdentity = FileIdentity();
    if (m_file != nullptr) m_file->Identify(m_fileIdentity);
    if (m_file == nullptr || !Write(JournalHeader(settings, started, topDirectory, topIdentity, bornBefore))) {
        // A file the store made whose header did not go in (a full disk) is
        // no journal; it would take the place of a kept one.
        const bool made = m_trouble == Trouble::Incomplete;
        Close();
        if (made && m_inStore) m_store.RemovePath(m_path);
        m_trouble = Trouble::NotCreated;
        return false;
    }
    return true;
}

void Journal::EnterDirectory(std::size_t depth, std::string_view name, const FileIdentity& identity) {
    // Written only once a rename in it comes: a tree mostly holds directories
    // without one. Each level holds its own name, so depth costs no more.
    if (depth > m_levels.size()) return;  // the scan enters every level in turn
    m_levels.resize(depth);
    m_levels.push_back({std::string(name), identity});
    // The top is the same at every visit.
    m_shared = std::min(m_shared, std::max<std::size_t>(depth, 1));
}

void Journal::WriteDirectories() {
    // From the first level the reader does not share on to the directory in
    // hand, each named within the one above it; a reader deeper down steps
    // back up by naming the level in hand again (0: the top).
    std::size_t from = m_shared;
    if (from == m_levels.size() && m_readerLevels > m_levels.size()) from = m_levels.size() - 1;
    const std::string_view tag = jf::kDirectory;
    for (std::size_t depth = from; depth < m_levels.size(); ++depth) {
        const Level& level = m_levels[depth];
        char number[24];
        const std::size_t digits =
            static_cast<std::size_t>(std::to_chars(number, number + sizeof number, depth).ptr - number);
        char* const begin = PendingRoom(tag.size() + digits + jf::kLongestIdentity + 3 * level.name.size() + 4);
        char* out = std::copy(tag.begin(), tag.end(), begin);
        *out++ = '\t';
        out = std::copy(number, number + digits, out);
        *out++ = '\t';
        out = jf::PutIdentity(out, level.identity);
        *out++ = '\t';
        out = jf::PutEscaped(out, level.name);
        *out++ = '\n';
        m_pendingSize += static_cast<std::size_t>(out - begin);
    }
    m_shared = m_readerLevels = m_levels.size();
}

void Journal::Add(std::string_view oldName, std::string_view newName, const FileIdentity& identity) {
    if (m_file == nullptr) return;
    if (m_shared != m_levels.size() || m_readerLevels != m_levels.size()) WriteDirectories();
    // Written in place: a run adds a record for every file it renames.
    const std::string_view rename = jf::kRename;
    char* const begin = PendingRoom(rename.size() + jf::kLongestIdentity + 3 * (oldName.size() + newName.size()) + 4);
    char* out = std::copy(rename.begin(), rename.end(), begin);
    *out++ = '\t';
    out = jf::PutIdentity(out, identity);
    *out++ = '\t';
    out = jf::PutEscaped(out, oldName);
    *out++ = '\t';
    out = jf::PutEscaped(out, newName);
    *out++ = '\n';
    m_pendingSize += static_cast<std::size_t>(out - begin);
}

char* Journal::PendingRoom(std::size_t length) {
    if (m_pendingSize + length > m_pending.size()) m_pending.resize(2 * (m_pendingSize + length));
    return m_pending.data() + m_pendingSize;
}

bool Journal::Commit() {
    if (m_file == nullptr) return m_trouble == Trouble::None;
    if (m_pendingSize == 0) return true;
    const bool written = Write(std::string_view(m_pending.data(), m_pendingSize));
    m_pendingSize = 0;
    return written;
}

bool Journal::End(const ScanTotals& totals, const LocalTime& ended) {
    if (m_file == nullptr) return m_trouble == Trouble::None;
    // A run of the store that renamed nothing takes no place among the kept
    // journals: twenty mistyped directories would push the last real run out.
    if (m_inStore && totals.renamedFiles == 0) {
        Close();
        m_store.RemovePath(m_path);
        return true;
    }
    std::string end(jf::kEnd);
    end.push_back('\t');
    jf::AppendTime(end, ended);
    end.append("\trenamable=").append(std::to_string(totals.renamableFiles));
    end.append("\trenamed=").append(std::to_string(totals.renamedFiles));
    end.append("\texamined=").append(std::to_string(totals.examinedPaths));
    end.append("\tfailed=").append(std::to_string(totals.failedFiles));
    end.append("\tstopped=").append(totals.Stopped() ? "1" : "0").push_back('\n');
    std::copy(end.begin(), end.end(), PendingRoom(end.size()));
    m_pendingSize += end.size();
    const bool written = Write(std::string_view(m_pending.data(), m_pendingSize));
    m_pendingSize = 0;
    const bool closed = m_file == nullptr || m_file->Close();
    m_file.reset();
    if (written && !closed) m_trouble = Trouble::Incomplete;
    return written && closed;
}

bool Journal::Write(std::string_view text) {
    if (m_file->Write(text)) return true;
    // A journal with a gap would hide the renames after it; it ends here.
    Close();
    m_trouble = Trouble::Incomplete;
    return false;
}

std::string Journal::FailureMessage() const {
    if (m_trouble == Trouble::Incomplete) return Format(texts::kJournalIncomplete, m_path.c_str());
    const std::string where = !m_path.empty() ? m_path : m_store.Directory();
    return Format(texts::kJournalNotCreated, where.c_str());
}

bool Journal::IsJournalFile(const FileIdentity& identity) const {
    return m_file != nullptr && m_fileIdentity.IsKnown() && identity.first == m_fileIdentity.first &&
           identity.second == m_fileIdentity.second;
}

std::string Journal::StoppedRunMessage() const { return Format(texts::kJournalStoppedRun, m_path.c_str()); }
