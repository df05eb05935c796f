/*
 * Names journal files by their start time, creates them in a store and keeps their number down.
 * JournalFileName and ReadJournalName are two sides of one format, so a change to one needs the
 * same change in the other. CreateJournalFile tries sequence numbers until a name is free, then
 * removes the oldest journals beyond kJournalsKept. Files whose names do not parse are neither
 * listed nor removed.
 */
#include "JournalNames.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "Format.h"

namespace {

constexpr std::string_view kExtension = ".journal";
// A '0' stands for any digit, and every other character for itself.
constexpr std::string_view kTimeLayout = "0000-00-00_00-00-00";
// Runs of one second beyond this many are not worth a journal each.
constexpr int kMostPerSecond = 1000;

struct JournalName {
    std::string name;
    std::string time;
    int sequence;
};

// Whether name is one JournalFileName makes, and which.
bool ReadJournalName(const std::string& name, JournalName& parsed) {
    const std::string_view text = name;
    // The length is checked first, as the substr positions below would wrap round for a shorter
    // name.
    if (text.size() < kTimeLayout.size() + kExtension.size() ||
        text.substr(text.size() - kExtension.size()) != kExtension) {
        return false;
    }
    for (std::size_t i = 0; i < kTimeLayout.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if ((kTimeLayout[i] == '0') != digit || (!digit && text[i] != kTimeLayout[i])) return false;
    }
    std::string_view rest = text.substr(kTimeLayout.size(), text.size() - kTimeLayout.size() - kExtension.size());
    int sequence = 1;
    if (!rest.empty()) {
        // What is left is empty or an underscore and one to four digits without a leading zero,
        // such as "_12"; so short a number cannot overflow an int.
        if (rest[0] != '_' || rest.size() < 2 || rest.size() > 5 || rest[1] < '1' || rest[1] > '9') return false;
        const char* end = rest.data() + rest.size();
        // The digits have to reach the end: for "_1x" from_chars stops at the x, and the name is
        // refused.
        if (std::from_chars(rest.data() + 1, end, sequence).ptr != end) return false;
    }
    parsed.name = name;
    parsed.time = name.substr(0, kTimeLayout.size());
    parsed.sequence = sequence;
    return true;
}

std::vector<JournalName> JournalNamesLatestFirst(IJournalStore& store) {
    std::vector<JournalName> journals;
    for (const std::string& name : store.Names()) {
        JournalName parsed;
        if (ReadJournalName(name, parsed)) journals.push_back(std::move(parsed));
    }
    // The time is written with fixed widths, so its text sorts as the time does.
    std::sort(journals.begin(), journals.end(), [](const JournalName& a, const JournalName& b) {
        // Within one second the numbers are compared as numbers; as text, "_10" would sort before
        // "_9".
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return journals;
}

}  // namespace

std::string JournalFileName(const LocalTime& t, int sequence) {
    std::string name = Format("%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    // The first journal of a second carries no number; the next one gets "_2".
    if (sequence > 1) name += Format("_%d", sequence);
    return name.append(kExtension);
}

std::FILE* CreateJournalFile(IJournalStore& store, const LocalTime& started, std::string& path) {
    std::FILE* file = nullptr;
    std::string name;
    for (int sequence = 1; file == nullptr && sequence <= kMostPerSecond; ++sequence) {
        bool taken = false;
        name = JournalFileName(started, sequence);
        file = store.Create(name, path, taken);
        // Only a taken name is worth another number; after any other failure the next name would
        // hardly fare better.
        if (file == nullptr && !taken) return nullptr;
    }
    if (file == nullptr) return nullptr;

    // The new journal stays even when a clock set back makes it look old.
    std::size_t kept = 1;
    for (const JournalName& journal : JournalNamesLatestFirst(store)) {
        // The new journal is already counted in kept, so it is skipped wherever it sorts. Were
        // kJournalsKept 3, the two latest others would stay and the rest would go.
        if (journal.name == name) continue;
        if (kept < kJournalsKept) {
            ++kept;
        } else {
            store.Remove(journal.name);
        }
    }
    return file;
}

std::vector<std::string> JournalsLatestFirst(IJournalStore& store) {
    std::vector<std::string> paths;
    for (const JournalName& journal : JournalNamesLatestFirst(store)) paths.push_back(store.PathOf(journal.name));
    return paths;
}
