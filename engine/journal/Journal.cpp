#include "Journal.h"

#include <algorithm>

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

bool Journal::Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory) {
    Close();
    m_trouble = Trouble::None;
    m_pendingSize = 0;
    m_file = m_inStore ? CreateJournalFile(m_store, started, m_path) : m_store.OpenToWrite(m_path);
    if (m_file == nullptr || !Write(JournalHeader(settings, started, topDirectory))) {
        Close();
        m_trouble = Trouble::NotCreated;
        return false;
    }
    return true;
}

void Journal::Add(std::string_view directory, std::string_view oldName, std::string_view newName,
                  const FileIdentity& identity) {
    if (m_file == nullptr) return;
    // Most records share their directory with the one before.
    if (directory != m_directory) {
        m_directory.assign(directory);
        m_escapedDirectory.clear();
        jf::AppendEscaped(m_escapedDirectory, directory);
    }
    // Written in place: a run adds a record for every file it renames.
    const std::string_view rename = jf::kRename;
    char* const begin = PendingRoom(rename.size() + jf::kLongestIdentity + 2 * m_escapedDirectory.size() +
                                    3 * (oldName.size() + newName.size()) + 4);
    char* out = std::copy(rename.begin(), rename.end(), begin);
    *out++ = '\t';
    out = jf::PutIdentity(out, identity);
    *out++ = '\t';
    out = std::copy(m_escapedDirectory.begin(), m_escapedDirectory.end(), out);
    out = jf::PutEscaped(out, oldName);
    *out++ = '\t';
    out = std::copy(m_escapedDirectory.begin(), m_escapedDirectory.end(), out);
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
    std::string end(jf::kEnd);
    end.push_back('\t');
    jf::AppendTime(end, ended);
    end.append("\trenamable=").append(std::to_string(totals.renamableFiles));
    end.append("\trenamed=").append(std::to_string(totals.renamedFiles));
    end.append("\texamined=").append(std::to_string(totals.examinedPaths));
    end.append("\tfailed=").append(std::to_string(totals.failedFiles));
    end.append("\tstopped=").append(totals.stopped ? "1" : "0").push_back('\n');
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
