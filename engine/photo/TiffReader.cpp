#include "TiffReader.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"

namespace photo {
namespace {

constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kExifIfdPointer = 0x8769;
constexpr std::uint16_t kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kDateTimeDigitized = 0x9004;
constexpr std::uint16_t kSubSecTime = 0x9290;
constexpr std::uint16_t kSubSecTimeOriginal = 0x9291;
constexpr std::uint16_t kSubSecTimeDigitized = 0x9292;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeIfd = 13;

// Real IFDs have a few dozen entries; a count beyond this is not read.
constexpr std::size_t kMaxEntries = 1024;
// IFD0 and the IFDs chained to it looked at for the Exif pointer.
constexpr std::size_t kMaxChainedIfds = 8;
constexpr std::size_t kEntrySize = 12;
static_assert(2 + kMaxEntries * kEntrySize + 4 <= FileBytes::kViewLimit, "an IFD fits one view");

struct Entry {
    bool found = false;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint8_t value[4] = {};  // the value itself when it fits, else its offset
};

class Tiff {
public:
    Tiff(FileBytes& file, const TiffBlock& block) : m_file(file), m_block(block) {}

    // Reads the header; the offset of IFD0 in firstIfd.
    bool Open(std::uint32_t& firstIfd) {
        const std::uint8_t* header = View(0, 8);
        if (!header) return false;
        if (header[0] == 'I' && header[1] == 'I') {
            m_little = true;
        } else if (header[0] == 'M' && header[1] == 'M') {
            m_little = false;
        } else {
            return false;
        }
        // 42 for TIFF; ORF writes "RO" or "RS" ("OR" big-endian), RW2 "U\0".
        const std::uint16_t magic = U16(header + 2);
        if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x0055) return false;
        firstIfd = U32(header + 4);
        return true;
    }

    // Finds the first entry of each of tags in the IFD at offset; next is the
    // offset of the IFD chained to it (0 for none). False when the IFD does
    // not lie within the block or claims too many entries.
    bool ReadIfd(std::uint32_t offset, const std::uint16_t* tags, Entry* entries, std::size_t tagCount,
                 std::uint32_t& next) {
        const std::uint8_t* countBytes = View(offset, 2);
        if (!countBytes) return false;
        const std::size_t count = U16(countBytes);
        if (count > kMaxEntries) return false;
        const std::size_t entriesSize = count * kEntrySize;
        const std::uint64_t entriesOffset = std::uint64_t{offset} + 2;
        const bool hasLink = Fits(entriesOffset, entriesSize + 4);
        const std::uint8_t* ifd = View(entriesOffset, entriesSize + (hasLink ? 4 : 0));
        if (!ifd) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* raw = ifd + i * kEntrySize;
            const std::uint16_t tag = U16(raw);
            for (std::size_t t = 0; t < tagCount; ++t) {
                if (tags[t] != tag || entries[t].found) continue;
                entries[t].found = true;
                entries[t].type = U16(raw + 2);
                entries[t].count = U32(raw + 4);
                std::memcpy(entries[t].value, raw + 8, 4);
            }
        }
        next = hasLink ? U32(ifd + entriesSize) : 0;
        return true;
    }

    // The IFD an entry points to (a LONG or IFD of count 1); 0 for none.
    std::uint32_t PointedIfd(const Entry& entry) const {
        if (!entry.found || entry.count != 1 || (entry.type != kTypeLong && entry.type != kTypeIfd)) return 0;
        return U32(entry.value);
    }

    // Copies an ASCII value of at most its capacity.
    bool ReadAscii(const Entry& entry, AsciiValue& out) {
        if (!entry.found || entry.type != kTypeAscii || entry.count == 0 || entry.count > out.bytes.size())
            return false;
        const std::uint8_t* bytes = entry.count <= 4 ? entry.value : View(U32(entry.value), entry.count);
        if (!bytes) return false;
        std::memcpy(out.bytes.data(), bytes, entry.count);
        out.length = entry.count;
        return true;
    }

private:
    bool Fits(std::uint64_t offset, std::uint64_t size) const {
        return offset <= m_block.size && size <= m_block.size - offset;
    }
    const std::uint8_t* View(std::uint64_t offset, std::size_t size) {
        return Fits(offset, size) ? m_file.View(m_block.offset + offset, size) : nullptr;
    }
    std::uint16_t U16(const std::uint8_t* p) const { return m_little ? Little16(p) : Big16(p); }
    std::uint32_t U32(const std::uint8_t* p) const { return m_little ? Little32(p) : Big32(p); }

    FileBytes& m_file;
    TiffBlock m_block;
    bool m_little = false;
};

// The dates and sub-seconds of the Exif IFD at this offset, and the
// sub-seconds of IFD0's DateTime, which the Exif IFD holds. Values it cannot
// read stay empty.
void ReadExifIfd(Tiff& tiff, std::uint32_t exifIfd, ExifDateTexts& texts) {
    const std::uint16_t tags[] = {kDateTimeOriginal, kSubSecTimeOriginal, kDateTimeDigitized, kSubSecTimeDigitized,
                                  kSubSecTime};
    Entry entries[5];
    std::uint32_t next = 0;
    if (!tiff.ReadIfd(exifIfd, tags, entries, 5, next)) return;
    tiff.ReadAscii(entries[0], texts.original.dateTime);
    tiff.ReadAscii(entries[1], texts.original.subSeconds);
    tiff.ReadAscii(entries[2], texts.digitized.dateTime);
    tiff.ReadAscii(entries[3], texts.digitized.subSeconds);
    tiff.ReadAscii(entries[4], texts.modified.subSeconds);
}

}  // namespace

bool ReadExifDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts) {
    Tiff tiff(file, block);
    std::uint32_t ifd = 0;
    if (!tiff.Open(ifd)) return false;

    // IFD0 holds DateTime and the Exif pointer; an IFD chained to it is tried
    // for the pointer when IFD0 has none. Visited IFDs are remembered so that
    // a chain leading back ends.
    const std::uint16_t ifd0Tags[] = {kExifIfdPointer, kDateTime};
    Entry dateTime;
    std::uint32_t exifIfd = 0;
    std::uint32_t visited[kMaxChainedIfds] = {};
    for (std::size_t n = 0; n < kMaxChainedIfds && ifd != 0 && exifIfd == 0; ++n) {
        if (std::find(visited, visited + n, ifd) != visited + n) break;
        visited[n] = ifd;
        Entry entries[2];
        std::uint32_t next = 0;
        if (!tiff.ReadIfd(ifd, ifd0Tags, entries, n == 0 ? 2 : 1, next)) {
            if (n == 0) return false;
            break;
        }
        if (n == 0) dateTime = entries[1];
        exifIfd = tiff.PointedIfd(entries[0]);
        ifd = next;
    }
    tiff.ReadAscii(dateTime, texts.modified.dateTime);
    if (exifIfd != 0) ReadExifIfd(tiff, exifIfd, texts);
    return true;
}

bool ReadExifIfdDateTexts(FileBytes& file, const TiffBlock& block, ExifDateTexts& texts) {
    Tiff tiff(file, block);
    std::uint32_t exifIfd = 0;
    if (!tiff.Open(exifIfd)) return false;
    ReadExifIfd(tiff, exifIfd, texts);
    return true;
}

}  // namespace photo
