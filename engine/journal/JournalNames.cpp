#include "JournalNames.h"

#include <algorithm>
#include <string_view>

#include "Format.h"
#include "Numbers.h"

namespace {

constexpr std::string_view kExtension = ".journal";
constexpr std::string_view kSecondLayout = "0000-00-00_00-00-00";
constexpr std::string_view kMillisecondLayout = ".000";

// Whether name is one JournalFileName makes or made before it wrote
// milliseconds, and which.
bool ReadJournalName(const std::string& name, JournalName& parsed) {
    std::string_view text = name;
    if (text.size() < kSecondLayout.size() + kExtension.size() ||
        text.substr(text.size() - kExtension.size()) != kExtension) {
        return false;
    }
    text.remove_suffix(kExtension.size());
    if (!BeginsWithDigitLayout(text, kSecondLayout)) return false;
    std::string time(text.substr(0, kSecondLayout.size()));
    std::string_view rest = text.substr(kSecondLayout.size());
    if (BeginsWithDigitLayout(rest, kMillisecondLayout)) {
        time.append(rest.substr(0, kMillisecondLayout.size()));
        rest.remove_prefix(kMillisecondLayout.size());
    } else {
        time.append(kMillisecondLayout);
    }
    int sequence = 1;
    if (!rest.empty()) {
        if (rest[0] != '_' || rest.size() < 2 || rest.size() > 5 || rest[1] < '1' || rest[1] > '9') return false;
        if (!ReadDecimal(rest.substr(1), sequence)) return false;
    }
    parsed.name = name;
    parsed.time = std::move(time);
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
    // The name settles the rest, so that the order does not hang on the listing's.
    std::sort(journals.begin(), journals.end(), [](const JournalName& a, const JournalName& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.name > b.name;
    });
    return journals;
}

std::string JournalTime(const LocalTime& t) {
    // A clock's millisecond past its range would make a name no reader takes.
    const int millisecond = std::clamp(t.millisecond, 0, 999);
    return Format("%04d-%02d-%02d_%02d-%02d-%02d.%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  millisecond);
}

std::string JournalFileName(const LocalTime& t, int sequence) {
    std::string name = JournalTime(t);
    if (sequence > 1) name += Format("_%d", sequence);
    return name.append(kExtension);
}
