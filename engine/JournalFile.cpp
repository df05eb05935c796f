/*
 * Reads a journal back for the undo and appends the mark that it was undone. ReadJournal loads the
 * whole file, checks its first line, and hands each further complete line to ReadLine, which sorts
 * it by its first field into JournalContents. Lines it cannot use are passed over, so a damaged
 * record does not stop the reading. MarkJournalUndone needs the contents from that reading,
 * because they tell whether the file ends in the middle of a line.
 */
#include "JournalFile.h"

#include <cstdio>
#include <string_view>

#include "JournalFormat.h"

namespace jf = journal_format;

namespace {

constexpr std::size_t kMaxFields = 12;

struct Fields {
    std::string_view at[kMaxFields];
    std::size_t count = 0;
};

// The fields are views into line, which has to outlive them. There is at least one, empty for an
// empty line, so at[0] can be read without a check; what follows the twelfth is dropped.
Fields SplitAtTabs(std::string_view line) {
    Fields fields;
    std::size_t from = 0;
    while (fields.count < kMaxFields) {
        const std::size_t tab = line.find('\t', from);
        fields.at[fields.count++] = line.substr(from, tab == std::string_view::npos ? tab : tab - from);
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    return fields;
}

// The value of "key=value" among the fields after the first two.
bool CountField(const Fields& fields, std::string_view key, int& value) {
    for (std::size_t i = 2; i < fields.count; ++i) {
        const std::string_view field = fields.at[i];
        // The '=' has to follow the key at once, so a longer key that merely begins with this one
        // does not match.
        if (field.size() <= key.size() || field.compare(0, key.size(), key) != 0 || field[key.size()] != '=') continue;
        value = 0;
        for (char c : field.substr(key.size() + 1)) {
            // The limit is checked before another digit is added: 200000000 can still become
            // 2000000009, which fits a 32-bit int, while 200000001 takes no further digit.
            if (c < '0' || c > '9' || value > 200000000) return false;
            value = value * 10 + (c - '0');
        }
        return true;
    }
    return false;
}

bool ReadWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // A read error ends the loop just as the end of the file does; asking here keeps half a
    // journal from passing for a whole one.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

void ReadLine(std::string_view line, JournalContents& contents) {
    const Fields fields = SplitAtTabs(line);
    const std::string_view tag = fields.at[0];
    // A record counts only with exactly four fields that all parse; otherwise it is left out
    // whole, never stored in part.
    if (tag == jf::kRename && fields.count == 4) {
        JournalRecord record;
        if (jf::ParseIdentity(fields.at[1], record.identity) && jf::Unescape(fields.at[2], record.oldPath) &&
            jf::Unescape(fields.at[3], record.newPath)) {
            contents.records.push_back(std::move(record));
        }
    } else if (tag == jf::kStart && fields.count >= 2) {
        jf::ParseTime(fields.at[1], contents.started);
    } else if (tag == jf::kPath && fields.count >= 2) {
        jf::Unescape(fields.at[1], contents.topDirectory);
    } else if (tag == jf::kEnd) {
        contents.ended = true;
        CountField(fields, "renamed", contents.renamedFiles);
    } else if (tag == jf::kUndone) {
        contents.undone = true;
    }
    // Other lines (the settings, records of later versions) say nothing the undo needs.
}

}  // namespace

JournalReadResult ReadJournal(const std::string& path, JournalContents& contents) {
    contents = JournalContents();
    std::string text;
    if (!ReadWhole(path, text)) return JournalReadResult::Unreadable;

    const std::string magic = std::string(jf::kMagic) + '\t' + jf::kVersion;
    bool first = true;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string_view line(text.data() + from, end - from);
        // Text mode on Windows writes CR LF; a CR in a name is escaped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            // The version is part of the comparison, so a journal of another version is refused as
            // NotAJournal.
            if (line != magic) return JournalReadResult::NotAJournal;
            first = false;
            continue;
        }
        ReadLine(line, contents);
    }
    // Not one complete line was found, as in an empty file.
    if (first) return JournalReadResult::NotAJournal;
    // from stands just past the last line break. For "ab\ncd" it is 3 of 5 bytes, so the last line
    // was cut short.
    contents.endsWithLineBreak = from == text.size();
    return JournalReadResult::Read;
}

bool MarkJournalUndone(const std::string& path, const JournalContents& contents, const LocalTime& when,
                       const UndoCounts& counts) {
    std::string line;
    // A record cut short must neither swallow the mark nor become whole: a
    // lone '%' at its end is no escape, so the line no longer reads as one.
    if (!contents.endsWithLineBreak) line.append("%\n");
    line.append(jf::kUndone).push_back('\t');
    jf::AppendTime(line, when);
    line.append("\tundone=").append(std::to_string(counts.undone));
    line.append("\tleft=").append(std::to_string(counts.left));
    line.append("\tfailed=").append(std::to_string(counts.failed)).push_back('\n');

    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) return false;
    const bool written = std::fputs(line.c_str(), file) >= 0;
    // fclose comes first so that the file is closed even after a failed fputs; it also writes what
    // is still buffered, so its result counts too.
    return std::fclose(file) == 0 && written;
}
