#include "JournalReader.h"

#include <memory>
#include <string_view>

#include "JournalFormat.h"
#include "JournalVersions.h"
#include "Numbers.h"
#include "SettingNames.h"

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

// One "key=value" of the SETTINGS record into settings; a key no setting has,
// or a value it does not take, leaves them as they are.
void ReadSettingField(std::string_view field, RunSettings& settings) {
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = field.substr(0, equals);
    std::string value;
    if (!jf::Unescape(field.substr(equals + 1), value)) return;
    for (const NamedSetting& setting : kNamedSettings) {
        if (key != setting.name) continue;
        // A flag's value is 1 where its option was given; an empty log is none.
        if (!setting.TakesValue()) {
            if (value == "1") ReadSetting(setting, {}, settings);
        } else if (!value.empty() || setting.enabledBy == nullptr) {
            ReadSetting(setting, value, settings);
        }
        return;
    }
}

// A line after the first, as a journal of this version wrote it.
void ReadLine(std::string_view line, int version, JournalContents& contents) {
    const Fields fields = SplitAtTabs(line);
    const std::string_view tag = fields.at[0];
    if (tag == jf::kRename) {
        // Of version 1, the names are full paths.
        JournalRecord record;
        record.directory = contents.directories.size() - 1;
        if (fields.count != 4) {
            record.fault = RecordFault::Fields;
        } else if (!jf::ParseIdentity(fields.at[1], record.identity)) {
            record.fault = RecordFault::Identity;
        } else if (!jf::Unescape(fields.at[2], record.oldName) || !jf::Unescape(fields.at[3], record.newName)) {
            record.fault = RecordFault::Name;
        }
        if (record.fault != RecordFault::None) {
            record.oldName.assign(fields.count > 2 ? fields.at[2] : std::string_view());
            record.newName.assign(fields.count > 3 ? fields.at[3] : std::string_view());
        }
        contents.records.push_back(std::move(record));
    } else if (tag == jf::kDirectory && fields.count == 4 && version >= 2) {
        // Within the directory of depth - 1 entered last: the one before it of that depth.
        JournalDirectory directory;
        std::size_t parent = contents.directories.size() - 1;
        if (!ReadDecimal(fields.at[1], directory.depth) || !jf::ParseIdentity(fields.at[2], directory.identity) ||
            !jf::Unescape(fields.at[3], directory.name)) {
            contents.malformed = true;
            return;
        }
        if (directory.depth == 0) {
            contents.directories.push_back(contents.directories.front());
            return;
        }
        while (contents.directories[parent].depth >= directory.depth && parent != 0) {
            parent = contents.directories[parent].parent;
        }
        if (contents.directories[parent].depth != directory.depth - 1) {
            contents.malformed = true;
            return;
        }
        directory.parent = parent;
        contents.directories.push_back(std::move(directory));
    } else if (tag == jf::kStart && fields.count >= 2) {
        jf::ParseTime(fields.at[1], contents.started);
    } else if (tag == jf::kPath && fields.count >= 2) {
        jf::Unescape(fields.at[1], contents.topDirectory);
    } else if (tag == jf::kTop && fields.count >= 2) {
        if (!jf::ParseIdentity(fields.at[1], contents.topIdentity)) contents.topIdentity = FileIdentity();
    } else if (tag == jf::kBornBefore && fields.count >= 2 && version >= 4) {
        // One that does not parse bounds nothing: no file passes it.
        if (!ReadDecimal(fields.at[1], contents.bornBefore)) contents.bornBefore = 0;
    } else if (tag == jf::kEnd) {
        contents.ended = true;
        CountField(fields, "renamed", contents.renamedFiles);
    } else if (tag == jf::kUndone) {
        contents.undone = true;
    } else if (tag == jf::kSettings) {
        for (std::size_t i = 1; i < fields.count; ++i) ReadSettingField(fields.at[i], contents.settings);
    }
    // Other lines (records of later versions) say nothing the undo needs.
}

// Whether line is the first line of a journal, and of which version.
bool ReadMagic(std::string_view line, int& version) {
    const std::string_view magic = jf::kMagic;
    if (line.size() != magic.size() + 2 || line.compare(0, magic.size(), magic) != 0 || line[magic.size()] != '\t') {
        return false;
    }
    const char digit = line.back();
    if (digit < '1' || digit > '4') return false;
    version = digit - '0';
    return true;
}

// Reads the journal open in file from its start.
JournalReadResult ReadJournalFile(IJournalFile& file, const PathRules& rules, const IEarlierJournals& earlier,
                                  JournalContents& contents) {
    contents = JournalContents();
    contents.directories.emplace_back();  // the top

    // Read a piece at a time, line by line: a line may have no more than
    // any record can need.
    bool first = true;
    int version = 0;
    std::string line;
    char buffer[1 << 16];
    long long got;
    while ((got = file.Read(buffer, sizeof buffer)) > 0) {
        std::string_view piece(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
            std::string_view whole = piece.substr(0, end);
            if (!line.empty()) whole = line.append(whole);
            // Text mode on Windows writes CR LF; a CR in a name is escaped.
            if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
            if (whole.size() > kLongestJournalLine) return JournalReadResult::Unreadable;
            if (first) {
                if (!ReadMagic(whole, version)) return JournalReadResult::NotAJournal;
                first = false;
            } else {
                ReadLine(whole, version, contents);
            }
            line.clear();
        }
        if (line.size() + piece.size() > kLongestJournalLine) {
            return first ? JournalReadResult::NotAJournal : JournalReadResult::Unreadable;
        }
        line.append(piece);
    }
    if (got < 0) return JournalReadResult::Unreadable;
    if (first) return JournalReadResult::NotAJournal;
    // Directories that do not nest cannot say where their records lie, nor
    // a journal that records its top without the top's identity.
    if (contents.malformed || (version >= 3 && !contents.topIdentity.IsKnown())) return JournalReadResult::Unreadable;
    contents.endsWithLineBreak = line.empty();
    IntoTodaysShape(version, rules, earlier, contents);
    return JournalReadResult::Read;
}

}  // namespace

JournalReadResult ReadJournal(IJournalStore& files, const std::string& path, const PathRules& rules,
                              const IEarlierJournals& earlier, JournalContents& contents) {
    contents = JournalContents();
    const std::unique_ptr<IJournalFile> file = files.OpenToRead(path);
    if (file == nullptr) return JournalReadResult::Unreadable;
    // A run that still goes holds its journal: asked before reading, as
    // Windows lets no one read a locked file.
    if (file->InUse()) return JournalReadResult::InUse;
    const JournalReadResult read = ReadJournalFile(*file, rules, earlier, contents);
    file->Close();
    return read;
}

JournalReadResult ReadJournalToUndo(IJournalStore& files, const std::string& path, const PathRules& rules,
                                    const IEarlierJournals& earlier, JournalContents& contents,
                                    std::unique_ptr<IJournalFile>& file) {
    contents = JournalContents();
    bool inUse = false;
    file = files.OpenToUndo(path, inUse);
    if (file == nullptr) return inUse ? JournalReadResult::InUse : JournalReadResult::Unreadable;
    return ReadJournalFile(*file, rules, earlier, contents);
}

std::string DirectoryPath(const JournalContents& journal, std::size_t directory, char separator) {
    std::vector<const std::string*> names;
    for (std::size_t at = directory; at < journal.directories.size() && journal.directories[at].depth > 0;
         at = journal.directories[at].parent) {
        names.push_back(&journal.directories[at].name);
    }
    std::string path = journal.topDirectory;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (path.empty() || path.back() != separator) path.push_back(separator);
        path.append(**it);
    }
    return path;
}

