#include "ProgressLine.h"

#include <string_view>

#include "Ascii.h"
#include "CliTexts.h"
#include "Format.h"
#include "JournalTexts.h"
#include "Texts.h"
#include "Utf8Length.h"

namespace {

constexpr int kDefaultColumns = 80;
constexpr std::string_view kEllipsis = "...";

// The last count characters of UTF-8 text.
std::string_view Tail(std::string_view text, int count) {
    std::size_t at = text.size();
    while (at > 0 && count > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) --count;
    }
    return text.substr(at);
}

int CharacterCount(std::string_view text) { return static_cast<int>(Utf8Length(text)); }

}  // namespace

bool ProgressLine::Due() {
    const long long now = m_milliseconds();
    if (m_drawn && now - m_lastDraw < kIntervalMilliseconds) return false;
    m_drawn = true;
    m_lastDraw = now;
    return true;
}

void ProgressLine::Compose(const RunProgress& progress, int limit) {
    const std::size_t lineStart = m_text.size();
    if (progress.datesTotal > 0) {
        m_text.append(Format(texts::kStatusReadingDates, progress.datesRead, progress.datesTotal))
            .append(clitexts::kProgressSeparator);
    } else if (progress.total > 0) {
        // Only an undo knows its total: its records.
        m_text.append(Format(clitexts::kUndoProgress, texts::kStatusUndoing, progress.filesHandled, progress.total));
    } else {
        m_text.append(Format(clitexts::kProgress, texts::kStatusScanning, progress.filesHandled));
    }
    const int used = CharacterCount(std::string_view(m_text).substr(lineStart));
    if (used >= limit) {
        m_text.resize(lineStart + static_cast<std::size_t>(limit));  // the counting part is ASCII
        return;
    }
    // The directory's tail says most about where the run is.
    std::string_view directory = progress.directory;
    const int room = limit - used;
    const std::size_t start = m_text.size();
    if (CharacterCount(directory) > room) {
        if (room <= static_cast<int>(kEllipsis.size())) return;
        m_text.append(kEllipsis);
        directory = Tail(directory, room - static_cast<int>(kEllipsis.size()));
    }
    m_text.append(directory);
    // A name's control characters must not reach the terminal as commands.
    for (std::size_t i = start; i < m_text.size(); ++i) {
        if (IsControlByte(static_cast<unsigned char>(m_text[i]))) m_text[i] = '?';
    }
}

void ProgressLine::Draw(const RunProgress& progress) {
    int columns = m_columns();
    if (columns <= 0) columns = kDefaultColumns;
    // The last column stays free: writing there wraps on some terminals.
    m_text.assign(1, '\r');
    Compose(progress, columns > 1 ? columns - 1 : 1);
    const int width = CharacterCount(m_text) - 1;
    if (width < m_shownColumns) m_text.append(static_cast<std::size_t>(m_shownColumns - width), ' ');
    Write();
    if (width > m_shownColumns) m_shownColumns = width;
}

void ProgressLine::Erase() {
    m_text.assign(1, '\r').append(static_cast<std::size_t>(m_shownColumns), ' ').append(1, '\r');
    Write();
    m_shownColumns = 0;
}

void ProgressLine::Write() {
    // In one piece, drawn at once.
    m_terminal.Write(m_text);
    m_terminal.Flush();
}
