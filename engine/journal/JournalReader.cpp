#include "JournalReader.h"

#include <memory>
#include <string_view>

#include "JournalFormat.h"
#include "Numbers.h"

namespace jf = journal_format;

namespace {

constexpr std::size_t kMaxFields = 12;

struct Fields {
    std::string_view at[kMaxFields];
    std::size_t count = 0;
};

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
        if (field.size() <= key.size() || field.compare(0, key.size(), key) != 0 || field[key.size()] != '=') continue;
        // A count of a run: digits within the range of int.
        const std::string_view digits = field.substr(key.size() + 1);
        return !digits.empty() && digits[0] != '-' && ReadDecimal(digits, value);
    }
    return false;
}

bool ReadWhole(IJournalStore& files, const std::string& path, std::string& text) {
    const std::unique_ptr<IJournalFile> file = files.OpenToRead(path);
    if (file == nullptr) return false;
    char buffer[1 << 16];
    long long got;
    while ((got = file->Read(buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    file->Close();
    return got == 0;
}

void ReadLine(std::string_view line, JournalContents& contents) {
    const Fields fields = SplitAtTabs(line);
    const std::string_view tag = fields.at[0];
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

JournalReadResult ReadJournal(IJournalStore& files, const std::string& path, JournalContents& contents) {
    contents = JournalContents();
    std::string text;
    if (!ReadWhole(files, path, text)) return JournalReadResult::Unreadable;

    const std::string magic = std::string(jf::kMagic) + '\t' + jf::kVersion;
    bool first = true;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string_view line(text.data() + from, end - from);
        // Text mode on Windows writes CR LF; a CR in a name is escaped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != magic) return JournalReadResult::NotAJournal;
            first = false;
            continue;
        }
        ReadLine(line, contents);
    }
    if (first) return JournalReadResult::NotAJournal;
    contents.endsWithLineBreak = from == text.size();
    return JournalReadResult::Read;
}
