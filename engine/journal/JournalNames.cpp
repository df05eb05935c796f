#include "JournalNames.h"

#include <algorithm>
#include <string_view>

#include "Format.h"
#include "Numbers.h"

namespace {

constexpr std::string_view kExtension = ".journal";
constexpr std::string_view kTimeLayout = "0000-00-00_00-00-00";

// Whether name is one JournalFileName makes, and which.
bool ReadJournalName(const std::string& name, JournalName& parsed) {
    const std::string_view text = name;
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
        if (rest[0] != '_' || rest.size() < 2 || rest.size() > 5 || rest[1] < '1' || rest[1] > '9') return false;
        if (!ReadDecimal(rest.substr(1), sequence)) return false;
    }
    parsed.name = name;
    parsed.time = name.substr(0, kTimeLayout.size());
    parsed.sequence = sequence;
    return true;
}

}  // namespace

std::vector<JournalName> JournalNamesLatestFirst(const std::vector<std::string>& names) {
    std::vector<JournalName> journals;
    for (const std::string& name : names) {
        JournalName parsed;
        if (ReadJournalName(name, parsed)) journals.push_back(std::move(parsed));
    }
    // The time is written with fixed widths, so its text sorts as the time does.
    std::sort(journals.begin(), journals.end(), [](const JournalName& a, const JournalName& b) {
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return journals;
}

std::string JournalFileName(const LocalTime& t, int sequence) {
    std::string name = Format("%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (sequence > 1) name += Format("_%d", sequence);
    return name.append(kExtension);
}

