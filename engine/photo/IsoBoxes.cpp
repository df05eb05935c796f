/*
 * Steps through ISO media boxes by reading each header and jumping over the content by its size.
 * Next does the work, Find repeats it until a type matches, and FindMovieBox uses both on the top
 * level. Walks over one IsoFile draw on the same header count, so an earlier walk leaves fewer for
 * later ones.
 */
#include "IsoBoxes.h"

#include <cstring>

#include "ByteOrder.h"

namespace photo {

IsoBoxWalk::IsoBoxWalk(IsoFile& file, std::uint64_t begin, std::uint64_t end)
    : m_file(file), m_at(begin), m_end(end < file.Size() ? end : file.Size()) {}

bool IsoBoxWalk::Next(IsoBox& box) {
    if (m_at >= m_end || !m_file.TakeHeader()) return false;
    const std::uint64_t left = m_end - m_at;
    const std::size_t headerSize = m_file.Available(m_at, left < 16 ? static_cast<std::size_t>(left) : 16);
    const std::uint8_t* header = headerSize >= 8 ? m_file.View(m_at, headerSize) : nullptr;
    if (!header) return Stop();
    const std::uint32_t size32 = Big32(header);
    std::uint64_t size = size32;
    std::uint64_t contentStart = 8;
    if (size32 == 1) {
        if (headerSize < 16) return Stop();
        size = Big64(header + 8);
        contentStart = 16;
    } else if (size32 == 0) {
        size = left;
    }
    if (size < contentStart) return Stop();
    // Copied, since the view holds only until the next read.
    std::memcpy(box.type, header + 4, 4);
    box.contentOffset = m_at + contentStart;
    // Cannot go below zero: size was checked above, and the contentStart header bytes were read
    // from within left.
    box.contentSize = (size < left ? size : left) - contentStart;
    // A box passing the span's end is the last one.
    m_at = size < left ? m_at + size : m_end;
    return true;
}

bool IsoBoxWalk::Stop() {
    m_at = m_end;
    return false;
}

bool IsoBoxWalk::Find(const char (&type)[5], IsoBox& box) {
    while (Next(box))
        if (IsCode(box.type, type)) return true;
    return false;
}

bool FindMovieBox(IsoFile& file, IsoBox& moov) {
    IsoBoxWalk boxes = TopLevelBoxes(file);
    IsoBox first;
    if (!boxes.Next(first)) return false;
    static const char* const kFirstTypes[] = {"ftyp", "wide", "free", "skip", "mdat", "moov"};
    bool known = false;
    for (const char* type : kFirstTypes) known = known || std::memcmp(first.type, type, 4) == 0;
    if (!known) return false;
    // Next has already passed the first box, so Find would miss a moov standing there.
    if (IsCode(first.type, "moov")) {
        moov = first;
        return true;
    }
    return boxes.Find("moov", moov);
}

}  // namespace photo
