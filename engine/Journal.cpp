/*
 * Writes a run's journal as lines of tab-separated fields: a header with the start time, top
 * directory and settings, a line for each rename, and an end line with the totals. Add only
 * gathers lines in memory; Commit and End pass them to Write, which flushes them out of the
 * process. Begin has to succeed first: without an open file Add does nothing, and Commit and End
 * answer from m_trouble. A failed write closes the file, so later calls keep reporting the failure
 * until the next Begin.
 */
#include "Journal.h"

#include <algorithm>

#include "Format.h"
#include "JournalNames.h"
#include "JournalFormat.h"
#include "JournalTexts.h"

namespace jf = journal_format;

namespace {

void AppendSetting(std::string& out, const char* key, std::string_view value) {
    out.append("\t").append(key).push_back('=');
    jf::AppendEscaped(out, value);
}

void AppendFlag(std::string& out, const char* key, bool value) {
    AppendSetting(out, key, std::string_view(value ? "1" : "0"));
}

std::string Header(const RunSettings& s, const LocalTime& started, const std::string& topDirectory) {
    std::string text;
    text.append(jf::kMagic).append("\t").append(jf::kVersion).push_back('\n');
    text.append(jf::kStart).push_back('\t');
    jf::AppendTime(text, started);
    text.append("\n").append(jf::kPath).push_back('\t');
    jf::AppendEscaped(text, topDirectory);
    // The settings by the names of kadrix-cli's options.
    text.append("\n").append(jf::kSettings);
    AppendSetting(text, "name", s.m_strName);
    AppendSetting(text, "start", std::to_string(s.m_nStart));
    AppendSetting(text, "filter", s.m_strFilter);
    AppendFlag(text, "recurse", s.m_bRecurse != 0);
    AppendFlag(text, "like-directory", s.m_bNameLikeDirectory != 0);
    // The option says the opposite of the setting, so the flag is turned round:
    // m_bInitEachDirectory 0 is written as continue-numbering=1. The same goes for keep-taken and
    // ask below.
    AppendFlag(text, "continue-numbering", s.m_bInitEachDirectory == 0);
    AppendFlag(text, "keep-taken", s.m_bRenameForSure == 0);
    AppendFlag(text, "ask", s.m_bNoAsk == 0);
    // With logging off the value is left empty, even if a log file name is set.
    AppendSetting(text, "log", s.m_bLogging ? std::string_view(s.m_strLogFile) : std::string_view());
    text.push_back('\n');
    return text;
}

}  // namespace

Journal::Journal(IJournalStore& store, IFileSystem* identities) : m_store(&store), m_identities(identities) {}

Journal::Journal(std::string path, IFileSystem* identities)
    : m_identities(identities), m_path(std::move(path)) {}

Journal::~Journal() { Close(); }

// Records still pending are not written here; Commit or End has to come before. Calling it again
// does no harm, as m_file is null by then.
void Journal::Close() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

bool Journal::Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory) {
    Close();
    m_trouble = Trouble::None;
    m_pendingSize = 0;
    // With a store, CreateJournalFile picks a free name and fills in m_path; without one, the file
    // at the given path is emptied and written anew.
    m_file = m_store != nullptr ? CreateJournalFile(*m_store, started, m_path) : std::fopen(m_path.c_str(), "w");
    if (m_file == nullptr || !Write(Header(settings, started, topDirectory))) {
        Close();
        m_trouble = Trouble::NotCreated;
        return false;
    }
    return true;
}

void Journal::Add(std::string_view directory, std::string_view oldName, std::string_view newName,
                  const FileIdentity& identity) {
    if (m_file == nullptr) return;
    FileIdentity known = identity;
    // Only an identity that is all zero is looked up, by full path. The two parts are joined as
    // they are, so directory has to end with its separator.
    if (known == FileIdentity() && m_identities != nullptr) {
        m_fullPath.assign(directory).append(oldName);
        m_identities->Identify(m_fullPath, known);
    }
    // Most records share their directory with the one before.
    if (directory != m_directory) {
        // The escaped form is kept along with the plain one and both change together, so a run of
        // records from one directory escapes it once.
        m_directory.assign(directory);
        m_escapedDirectory.clear();
        jf::AppendEscaped(m_escapedDirectory, directory);
    }
    // Written in place: a run adds a record for every file it renames.
    const std::string_view rename = jf::kRename;
    // Room for the longest line possible, as the copying below checks no bounds: the directory
    // stands in it twice, a name byte may take three bytes when escaped, and the 4 are three tabs
    // and the line break.
    char* const begin = PendingRoom(rename.size() + jf::kLongestIdentity + 2 * m_escapedDirectory.size() +
                                    3 * (oldName.size() + newName.size()) + 4);
    char* out = std::copy(rename.begin(), rename.end(), begin);
    *out++ = '\t';
    out = jf::PutIdentity(out, known);
    *out++ = '\t';
    out = std::copy(m_escapedDirectory.begin(), m_escapedDirectory.end(), out);
    out = jf::PutEscaped(out, oldName);
    *out++ = '\t';
    out = std::copy(m_escapedDirectory.begin(), m_escapedDirectory.end(), out);
    out = jf::PutEscaped(out, newName);
    *out++ = '\n';
    m_pendingSize += static_cast<std::size_t>(out - begin);
}

// Returns where the next bytes go but does not count them; the caller adds what it wrote to
// m_pendingSize. The pointer holds only until the next call, which may move the buffer. With 100
// bytes pending in a buffer of 128, asking for 60 resizes it to 320, so growing stays rare.
char* Journal::PendingRoom(std::size_t length) {
    if (m_pendingSize + length > m_pending.size()) m_pending.resize(2 * (m_pendingSize + length));
    return m_pending.data() + m_pendingSize;
}

bool Journal::Commit() {
    // No open file is a success only if nothing went wrong before, so a caller cannot miss an
    // earlier failure.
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
    // Write has already closed the file if it failed, so a null m_file must not be closed again.
    const bool closed = m_file == nullptr || std::fclose(m_file) == 0;
    m_file = nullptr;
    if (written && !closed) m_trouble = Trouble::Incomplete;
    return written && closed;
}

bool Journal::Write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), m_file) == text.size() && std::fflush(m_file) == 0) return true;
    // A journal with a gap would hide the renames after it; it ends here.
    Close();
    m_trouble = Trouble::Incomplete;
    return false;
}

std::string Journal::FailureMessage() const {
    if (m_trouble == Trouble::Incomplete) return Format(texts::kJournalIncomplete, m_path.c_str());
    // Creation may have failed before there was a path; the store's directory then tells the user
    // where it was tried.
    const std::string where = !m_path.empty() ? m_path : m_store != nullptr ? m_store->Directory() : std::string();
    return Format(texts::kJournalNotCreated, where.c_str());
}
