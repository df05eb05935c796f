/*
 * Builds the key by which names are ordered. An ASCII upper-casing comes first and is the whole
 * result for plain ASCII names; other names go through a second pass that decodes, folds and
 * encodes again.
 */
#include "PosixOrderKey.h"

#include <locale.h>
#include <wctype.h>

#include "Ascii.h"
#include "Utf8.h"

namespace {

// The locale of the fold, made once and kept for the life of the process.
locale_t FoldLocale() {
    // A failure is kept as well: a null locale is not asked for again.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

// Takes points up to 0x10FFFF and checks nothing: 0xE4 gives the bytes 0xC3 0xA4.
void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

}  // namespace

void PosixOrderKey(std::string_view name, std::string& key) {
    key.assign(name);
    UpperCaseAsciiInPlace(key);
    const locale_t locale = FoldLocale();
    // Here key already holds the answer, the ASCII fold.
    if (locale == static_cast<locale_t>(0) || IsAsciiText(name)) return;
    key.clear();
    for (std::size_t i = 0, length = 0; i < name.size(); i += length) {
        const char32_t point = DecodeUtf8(name, i, length);
        // A real U+FFFD, the bytes EF BF BD, is told from a broken sequence by its bytes and goes
        // on to the fold.
        if (point == kUtf8Invalid && name.compare(i, length, "\xEF\xBF\xBD") != 0) {
            key.push_back(UpperAscii(name[i]));
            continue;
        }
        // Surrogates encoded in UTF-8 are no characters to the library: as they stand.
        const wint_t upper = (point >= 0xD800 && point <= 0xDFFF) ? point : towupper_l(point, locale);
        AppendUtf8(key, static_cast<char32_t>(upper));
    }
}
