#include "DirectoryView.h"

#include <type_traits>

#include "Ascii.h"

namespace {

// How many bytes stand before the first digit: a name's head.
std::size_t HeadLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && !IsAsciiDigit(text[length])) ++length;
    return length;
}

// Numbers a view can hold: every number a target can be asked for, up to the
// first one past the printable range, fits in 32 bits.
constexpr long long kLargestKeyNumber = 0xFFFFFFFFLL;

}  // namespace

std::size_t DirectoryView::KeySet::Slot(std::uint64_t key) const {
    const std::size_t mask = m_slots.size() - 1;
    // Fibonacci hashing spreads blocks of eight consecutive numbers; within
    // a block they lie side by side, in one cache line, as a run takes them.
    const std::size_t block = static_cast<std::size_t>(((key >> 3) * 0x9E3779B97F4A7C15ULL) >> 20);
    for (std::size_t i = ((block << 3) | static_cast<std::size_t>(key & 7)) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == key || m_slots[i] == kEmpty) return i;
    }
}

void DirectoryView::KeySet::Grow(std::size_t slots) {
    // Removed slots are dropped here.
    std::size_t size = 64;
    while (size < slots) size *= 2;
    std::vector<std::uint64_t> old(size, kEmpty);
    old.swap(m_slots);
    m_occupied = 0;
    for (std::uint64_t key : old) {
        if (key == kEmpty || key == kRemoved) continue;
        m_slots[Slot(key)] = key;
        ++m_occupied;
    }
}

void DirectoryView::KeySet::Insert(std::uint64_t key) {
    // At most half full, counting removed slots, so probes stay short and end.
    // Grown to four times the keys, so that it grows seldom on the way.
    if ((m_occupied + 1) * 2 > m_slots.size()) Grow((m_live + 1) * 4);
    std::uint64_t& slot = m_slots[Slot(key)];
    if (slot == key) return;
    slot = key;
    ++m_occupied;
    ++m_live;
}

void DirectoryView::KeySet::Reserve(std::size_t keys) {
    // Half full once they are all in.
    if ((m_occupied + keys) * 2 > m_slots.size()) Grow((m_live + keys + 1) * 2);
}

void DirectoryView::KeySet::Erase(std::uint64_t key) {
    if (m_slots.empty()) return;
    std::uint64_t& slot = m_slots[Slot(key)];
    if (slot != key) return;
    slot = kRemoved;
    --m_live;
}

bool DirectoryView::KeySet::Contains(std::uint64_t key) const {
    return !m_slots.empty() && m_slots[Slot(key)] == key;
}

DirectoryView::DirectoryView(const IFileSystem& fileSystem, std::string_view prefix)
    : m_fileSystem(fileSystem) {
    m_fileSystem.NameKey(prefix, m_prefixKey);
    m_prefixHeadLength = HeadLength(m_prefixKey);
}

bool DirectoryView::Key(ExtensionId extension, long long number, std::uint64_t& key) {
    if (number < 0 || number > kLargestKeyNumber) return false;
    key = (static_cast<std::uint64_t>(extension) << 32) | static_cast<std::uint64_t>(number);
    return true;
}

namespace {

// Remembers text and what it told, in place of what was remembered before.
template <class Known, class Answer>
void Remember(std::optional<Known>& known, std::string_view text, Answer answer) {
    if (!known) known.emplace();
    known->text.assign(text);
    if constexpr (std::is_same_v<Answer, bool>) {
        known->mayBeTarget = answer;
    } else {
        known->id = answer;
    }
}

}  // namespace

DirectoryView::ExtensionId DirectoryView::FoldedExtension(std::string_view foldedExtension) {
    // The names of a directory mostly share one extension.
    if (m_lastFolded && foldedExtension == m_lastFolded->text) return m_lastFolded->id;
    const auto [it, added] =
        m_extensions.try_emplace(std::string(foldedExtension), static_cast<ExtensionId>(m_extensions.size()));
    Remember(m_lastFolded, foldedExtension, it->second);
    return it->second;
}

DirectoryView::ExtensionId DirectoryView::Extension(std::string_view extension) {
    // The files of a directory mostly share one extension.
    if (m_lastExtension && extension == m_lastExtension->text) return m_lastExtension->id;
    m_fileSystem.NameKey(extension, m_key);
    const ExtensionId id = FoldedExtension(m_key);
    Remember(m_lastExtension, extension, id);
    return id;
}

bool DirectoryView::LearnHead(std::string_view head, std::string_view key) {
    // The head's key is the key's part before its first digit.
    const std::string_view headKey = key.substr(0, HeadLength(key));
    const bool mayBeTarget = headKey == std::string_view(m_prefixKey).substr(0, m_prefixHeadLength);
    Remember(m_lastHead, head, mayBeTarget);
    return mayBeTarget;
}

bool DirectoryView::Parse(std::string_view name, std::uint64_t& key) {
    // Most names of a directory are no target, and most share their head
    // (the bytes before their first digit) with the name listed before them:
    // such a name is told by its bytes alone, without folding it, by what the
    // first name with that head showed. This holds for every fold that keeps
    // the IFileSystem::NameKey contract, whatever lengths it gives: a digit
    // folds only to itself and nothing else folds to a digit, so a name's key
    // has the name's digits, and the head's key (the head ends where a digit
    // begins, so on a character's end, and its key begins the name's) is
    // exactly the key's part before its first digit. A target's key goes on
    // from the prefix key with digits, so that part of it is the prefix key's
    // part before its first digit (all of it, for a prefix without digits).
    // A head whose key differs from that begins no target.
    if (name.size() < 5) return false;  // fewer bytes than a target's five digits
    // The last head has no digit: a name that begins with it and goes on
    // with a digit has that head.
    const std::string_view lastHead = m_lastHead ? std::string_view(m_lastHead->text) : std::string_view();
    std::size_t same = 0;
    while (same < lastHead.size() && same < name.size() && name[same] == lastHead[same]) ++same;
    const bool headKnown = m_lastHead && same == lastHead.size() && same < name.size() && IsAsciiDigit(name[same]);
    if (headKnown && !m_lastHead->mayBeTarget) return false;
    return ParseKey(name, headKnown ? same : HeadLength(name), headKnown, key);
}

bool DirectoryView::ParseKey(std::string_view name, std::size_t headLength, bool headKnown, std::uint64_t& key) {
    if (headLength == name.size()) return false;  // no digit at all
    m_fileSystem.NameKey(name, m_key);
    if (!headKnown && !LearnHead(name.substr(0, headLength), m_key)) return false;

    // From here on only the key: the prefix key, five to ten digits, the
    // extension key.
    if (m_key.compare(0, m_prefixKey.size(), m_prefixKey) != 0) return false;
    std::size_t end = m_prefixKey.size();
    const std::size_t digitsBegin = end;
    while (end < m_key.size() && IsAsciiDigit(m_key[end])) ++end;
    const std::size_t digits = end - digitsBegin;
    // "%05lld" pads to five digits and never writes a leading zero beyond them.
    if (digits < 5 || digits > 10 || (digits > 5 && m_key[digitsBegin] == '0')) return false;
    const std::string_view extension = std::string_view(m_key).substr(end);
    // A split name's extension is empty, or one dot and what follows the last dot.
    if (!extension.empty() && (extension[0] != '.' || extension.find('.', 1) != std::string_view::npos)) {
        return false;
    }
    long long number = 0;
    for (std::size_t i = digitsBegin; i < end; ++i) number = number * 10 + (m_key[i] - '0');
    return Key(FoldedExtension(extension), number, key);
}

bool DirectoryView::Add(std::string_view name) {
    std::uint64_t key;
    if (!Parse(name, key)) return false;
    m_taken.Insert(key);
    return true;
}

void DirectoryView::Remove(std::string_view name) {
    std::uint64_t key;
    if (Parse(name, key)) m_taken.Erase(key);
}

void DirectoryView::Reserve(std::size_t targets) { m_taken.Reserve(targets); }

bool DirectoryView::IsTaken(ExtensionId extension, long long number) const {
    std::uint64_t key;
    return Key(extension, number, key) && m_taken.Contains(key);
}

void DirectoryView::MarkTaken(ExtensionId extension, long long number) {
    std::uint64_t key;
    if (Key(extension, number, key)) m_taken.Insert(key);
}

void DirectoryView::MarkFree(ExtensionId extension, long long number) {
    std::uint64_t key;
    if (Key(extension, number, key)) m_taken.Erase(key);
}
