/*
 * Sorts a directory's listing by name, with runs of digits compared as numbers. Order packs one
 * key per file into a single string, sorts small records that point into it, and copies the listed
 * files into their new places only after the sort. The comparison goes in stages, from numbers to
 * key bytes to name bytes, and Order itself adds the place in the listing as the last one.
 */
#include "NameOrder.h"

#include <algorithm>

#include "Ascii.h"

namespace {

// The end of the run of digits that begins at from.
std::size_t DigitsEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && IsAsciiDigit(text[from])) ++from;
    return from;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int CompareKeysByNumbers(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            // By value, of any length: without leading zeros the longer run
            // is the larger number, and runs of one length compare as text.
            const std::size_t aEnd = DigitsEnd(a, i);
            const std::size_t bEnd = DigitsEnd(b, j);
            while (i < aEnd && a[i] == '0') ++i;
            while (j < bEnd && b[j] == '0') ++j;
            // "2" against "10" is decided here, 1 digit against 2; "007" and "7" both come down to
            // "7" and go on as equal.
            if (aEnd - i != bEnd - j) return aEnd - i < bEnd - j ? -1 : 1;
            const int digits = a.substr(i, aEnd - i).compare(b.substr(j, bEnd - j));
            if (digits != 0) return Sign(digits);
            i = aEnd;
            j = bEnd;
            continue;
        }
        // Compared unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and
        // sort before ASCII.
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // The one that ends first is a beginning of the other.
    return (i < a.size()) - (j < b.size());
}

int CompareForNameOrder(std::string_view aKey, std::string_view aName, std::string_view bKey,
                        std::string_view bName) {
    if (const int byNumbers = CompareKeysByNumbers(aKey, bKey); byNumbers != 0) return byNumbers;
    if (const int byKey = aKey.compare(bKey); byKey != 0) return Sign(byKey);
    return Sign(aName.compare(bName));
}

IFileOrder::OrderResult NameOrder::Order(IDirectory& /*directory*/, FileList& list, IRunHost& /*host*/,
                                         const RunProgress& /*progress*/) {
    const std::size_t count = list.files.size();
    m_keys.clear();
    m_keyed.clear();
    m_keyed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_fileSystem.OrderKey(list.Name(list.files[i]), m_key);
        // Offsets instead of views, because appending to m_keys may move its storage; the offset
        // must be read before the append.
        m_keyed.push_back({m_keys.size(), m_key.size(), i});
        m_keys.append(m_key);
    }
    const std::string_view keys = m_keys;
    std::sort(m_keyed.begin(), m_keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const int order = CompareForNameOrder(keys.substr(a.keyOffset, a.keyLength), list.Name(list.files[a.index]),
                                              keys.substr(b.keyOffset, b.keyLength), list.Name(list.files[b.index]));
        // std::sort is not stable, so the index settles ties in favour of the earlier listed file.
        return order != 0 ? order < 0 : a.index < b.index;
    });
    m_sorted.clear();
    m_sorted.reserve(count);
    for (const Keyed& keyed : m_keyed) m_sorted.push_back(list.files[keyed.index]);
    // The old list stays in m_sorted until the next call clears it, so its storage can be used
    // again.
    list.files.swap(m_sorted);
    return OrderResult::Ordered;
}
