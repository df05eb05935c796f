#include "DisplayText.h"

#include <cstdint>

#include "ByteScan.h"

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F;
}

}  // namespace

bool HasControl(std::string_view text) {
    // 0x00, which a name never holds, counts as well.
    return byte_scan::AnyWord(text, 'a', [](std::uint64_t word) {
        return (byte_scan::Below(word, 0x20) | byte_scan::Equal(word, 0x7F)) != 0;
    });
}

std::string_view EscapedForDisplay(std::string_view text, std::string& scratch) {
    static constexpr char kHex[] = "0123456789abcdef";
    scratch.clear();
    for (char c : text) {
        if (!IsControl(c)) {
            scratch.push_back(c);
        } else if (c == '\n') {
            scratch.append("\\n");
        } else if (c == '\t') {
            scratch.append("\\t");
        } else {
            const auto byte = static_cast<unsigned char>(c);
            scratch.append("\\x");
            scratch.push_back(kHex[byte >> 4]);
            scratch.push_back(kHex[byte & 0x0F]);
        }
    }
    return scratch;
}

std::string Displayed(std::string_view text, const PathRules& rules) {
    std::string scratch;
    return std::string(ForDisplay(text, rules, scratch));
}
