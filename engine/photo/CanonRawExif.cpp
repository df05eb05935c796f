/*
 * Finds Canon's box among the movie box's children by its uuid, then looks through the boxes
 * inside it for the two TIFF blocks.
 */
#include "CanonRawExif.h"

#include <cstring>

#include "ByteOrder.h"

namespace photo {
namespace {

constexpr std::uint8_t kCanonUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                         0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

bool IsCanonUuidBox(IsoFile& file, const IsoBox& box) {
    // A box too short to hold a uuid is turned down before its content is viewed.
    if (!IsCode(box.type, "uuid") || box.contentSize < sizeof kCanonUuid) return false;
    const std::uint8_t* uuid = file.View(box.contentOffset, sizeof kCanonUuid);
    return uuid && std::memcmp(uuid, kCanonUuid, sizeof kCanonUuid) == 0;
}

}  // namespace

bool FindCanonRawExif(IsoFile& file, const IsoBox& moov, CanonRawExif& exif) {
    IsoBoxWalk boxes = ChildBoxes(file, moov);
    IsoBox canon;
    bool found = false;
    while (!found && boxes.Next(canon)) found = IsCanonUuidBox(file, canon);
    if (!found) return false;
    // The child boxes start after the 16 bytes of the uuid.
    IsoBoxWalk inside = ChildBoxes(file, canon, sizeof kCanonUuid);
    IsoBox box;
    while (inside.Next(box) && !(exif.hasIfd0 && exif.hasExifIfd)) {
        // A block that cannot be had leaves its flag false, so a later box of that type is tried.
        if (!exif.hasIfd0 && IsCode(box.type, "CMT1"))
            exif.hasIfd0 = file.Block(box.contentOffset, box.contentSize, exif.ifd0);
        if (!exif.hasExifIfd && IsCode(box.type, "CMT2"))
            exif.hasExifIfd = file.Block(box.contentOffset, box.contentSize, exif.exifIfd);
    }
    // True even with neither block found: callers go by the flags.
    return true;
}

}  // namespace photo
