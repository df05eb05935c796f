#include <algorithm>
#include <cstdint>
#include <limits>

#include "ByteOrder.h"
#include "ExifContainers.h"

// ISO media files (HEIF, HEIC, AVIF): the top-level box "meta" lists the
// items in "iinf" and where their bytes lie in "iloc"; the Exif item starts
// with the big-endian count of bytes before its TIFF header.

namespace photo {
namespace {

constexpr int kMaxTopLevelBoxes = 64;

// One box inside a span already read.
struct InnerBox {
    const std::uint8_t* type = nullptr;
    const std::uint8_t* content = nullptr;
    std::size_t size = 0;  // of the content
};

// The box at the cursor, which then stands after it; false when its header
// is broken or it does not fit the span.
bool NextBox(BigEndianCursor& cursor, InnerBox& box) {
    const std::uint32_t size32 = cursor.U32();
    box.type = cursor.Take(4);
    std::uint64_t contentSize = 0;
    if (size32 == 1) {
        const std::uint64_t size64 = cursor.U64();
        if (size64 < 16) return false;
        contentSize = size64 - 16;
    } else if (size32 == 0) {  // up to the end of the enclosing box
        contentSize = cursor.Left();
    } else {
        if (size32 < 8) return false;
        contentSize = size32 - 8;
    }
    if (!cursor.Ok() || contentSize > cursor.Left()) return false;
    box.size = static_cast<std::size_t>(contentSize);
    box.content = cursor.Take(box.size);
    return cursor.Ok();
}

// The ID of the first item of type Exif ("infe" version 2 or 3; older
// versions have no item type).
bool FindExifItem(const InnerBox& iinf, std::uint32_t& itemId) {
    BigEndianCursor cursor(iinf.content, iinf.size);
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    if (version == 0) {
        cursor.U16();
    } else {
        cursor.U32();
    }
    InnerBox infe;
    while (cursor.Ok() && cursor.Left() > 0 && NextBox(cursor, infe)) {
        if (!IsCode(infe.type, "infe")) continue;
        BigEndianCursor entry(infe.content, infe.size);
        const std::uint8_t entryVersion = entry.U8();
        entry.Skip(3);
        if (entryVersion < 2) continue;
        const std::uint32_t id = entryVersion == 2 ? entry.U16() : entry.U32();
        entry.U16();  // protection index
        const std::uint8_t* type = entry.Take(4);
        if (entry.Ok() && IsCode(type, "Exif")) {
            itemId = id;
            return true;
        }
    }
    return false;
}

// Where an item's first extent lies, as "iloc" gives it.
struct ItemExtent {
    unsigned constructionMethod = 0;  // 0: offset in the file, 1: in "idat"
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // 0: up to the end
};

bool IsFieldSize(unsigned size) { return size == 0 || size == 4 || size == 8; }

bool FindItemExtent(const InnerBox& iloc, std::uint32_t itemId, ItemExtent& extent) {
    BigEndianCursor cursor(iloc.content, iloc.size);
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    if (version > 2) return false;
    const std::uint8_t sizes = cursor.U8();
    const std::uint8_t moreSizes = cursor.U8();
    const unsigned offsetSize = sizes >> 4;
    const unsigned lengthSize = sizes & 15;
    const unsigned baseOffsetSize = moreSizes >> 4;
    const unsigned indexSize = version >= 1 ? moreSizes & 15 : 0;
    if (!IsFieldSize(offsetSize) || !IsFieldSize(lengthSize) || !IsFieldSize(baseOffsetSize) ||
        !IsFieldSize(indexSize))
        return false;
    const std::uint32_t itemCount = version < 2 ? cursor.U16() : cursor.U32();
    // Each item takes at least six bytes, so the cursor runs out long before
    // a forged count does.
    for (std::uint32_t i = 0; i < itemCount && cursor.Ok(); ++i) {
        const std::uint32_t id = version < 2 ? cursor.U16() : cursor.U32();
        const unsigned method = version >= 1 ? cursor.U16() & 15 : 0;
        const std::uint16_t dataReference = cursor.U16();
        const std::uint64_t baseOffset = cursor.Sized(baseOffsetSize);
        const std::uint16_t extentCount = cursor.U16();
        if (!cursor.Ok()) return false;
        if (id != itemId) {
            cursor.Skip(std::uint64_t{extentCount} * (indexSize + offsetSize + lengthSize));
            continue;
        }
        // Only the first extent is read: an Exif item is one run of bytes.
        // Data in another file or built from other items is not read.
        if (extentCount == 0 || dataReference != 0 || method > 1) return false;
        cursor.Sized(indexSize);
        const std::uint64_t offset = cursor.Sized(offsetSize);
        extent.length = cursor.Sized(lengthSize);
        if (!cursor.Ok() || offset > std::numeric_limits<std::uint64_t>::max() - baseOffset) return false;
        extent.offset = baseOffset + offset;
        extent.constructionMethod = method;
        return true;
    }
    return false;
}

// The Exif item found through the boxes of "meta" (a full box: version and
// flags first) at contentOffset. Only its first 64 KB are looked at.
bool FindInMeta(FileBytes& file, std::uint64_t contentOffset, std::uint64_t contentSize, TiffBlock& block) {
    const std::size_t viewSize =
        file.Available(contentOffset, static_cast<std::size_t>(std::min<std::uint64_t>(contentSize, FileBytes::kViewLimit)));
    const std::uint8_t* meta = file.View(contentOffset, viewSize);
    if (!meta) return false;
    BigEndianCursor cursor(meta, viewSize);
    cursor.Skip(4);
    InnerBox iinf, iloc, idat;
    InnerBox box;
    while (cursor.Ok() && cursor.Left() > 0 && NextBox(cursor, box)) {
        if (IsCode(box.type, "iinf") && !iinf.content) iinf = box;
        if (IsCode(box.type, "iloc") && !iloc.content) iloc = box;
        if (IsCode(box.type, "idat") && !idat.content) idat = box;
    }
    std::uint32_t itemId = 0;
    ItemExtent extent;
    if (!iinf.content || !iloc.content || !FindExifItem(iinf, itemId) || !FindItemExtent(iloc, itemId, extent))
        return false;

    // The bytes the item may take: the rest of the file, or of "idat".
    std::uint64_t start = extent.offset;
    std::uint64_t limit = file.Size();
    if (extent.constructionMethod == 1) {
        if (!idat.content || extent.offset > idat.size) return false;
        const std::uint64_t idatOffset = contentOffset + static_cast<std::uint64_t>(idat.content - meta);
        start = idatOffset + extent.offset;
        limit = idatOffset + idat.size;
    }
    if (start >= limit) return false;
    const std::uint64_t size = extent.length == 0 ? limit - start : std::min(extent.length, limit - start);
    const std::uint8_t* header = size >= 4 ? file.View(start, 4) : nullptr;
    if (!header) return false;
    const std::uint32_t skip = Big32(header);
    if (skip > size - 4) return false;
    return file.Block(start + 4 + skip, size - 4 - skip, block);
}

}  // namespace

bool FindHeifExifBlock(FileBytes& file, TiffBlock& block) {
    std::uint64_t at = 0;
    for (int n = 0; n < kMaxTopLevelBoxes && at < file.Size(); ++n) {
        const std::size_t headerSize = file.Available(at, 16);
        const std::uint8_t* header = file.View(at, headerSize);
        if (!header || headerSize < 8) return false;
        const std::uint32_t size32 = Big32(header);
        std::uint64_t boxSize = size32;
        std::uint64_t contentStart = 8;
        if (size32 == 1) {
            if (headerSize < 16) return false;
            boxSize = Big64(header + 8);
            contentStart = 16;
        } else if (size32 == 0) {
            boxSize = file.Size() - at;
        }
        if (boxSize < contentStart) return false;
        if (IsCode(header + 4, "meta")) return FindInMeta(file, at + contentStart, boxSize - contentStart, block);
        if (boxSize > file.Size() - at) return false;
        at += boxSize;
    }
    return false;
}

}  // namespace photo
