#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace photo {

inline std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t Big32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
inline std::uint64_t Big64(const std::uint8_t* p) { return static_cast<std::uint64_t>(Big32(p)) << 32 | Big32(p + 4); }
inline std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }
inline std::uint32_t Little32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// Whether bytes begin with the four characters of a type code ("Exif").
inline bool IsCode(const std::uint8_t* bytes, const char (&code)[5]) { return std::memcmp(bytes, code, 4) == 0; }

// A span whose beginning is read in order; big-endian, as ISO media boxes
// are. A read past the end yields 0 and fails the cursor for good.
class BigEndianCursor {
public:
    BigEndianCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_position; }
    std::size_t Left() const { return m_ok ? m_size - m_position : 0; }

    const std::uint8_t* Take(std::size_t count) {
        if (!m_ok || count > m_size - m_position) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* at = m_data + m_position;
        m_position += count;
        return at;
    }
    bool Skip(std::uint64_t count) {
        if (!m_ok || count > m_size - m_position) return m_ok = false;
        m_position += static_cast<std::size_t>(count);
        return true;
    }
    std::uint8_t U8() { const std::uint8_t* p = Take(1); return p ? p[0] : 0; }
    std::uint16_t U16() { const std::uint8_t* p = Take(2); return p ? Big16(p) : 0; }
    std::uint32_t U32() { const std::uint8_t* p = Take(4); return p ? Big32(p) : 0; }
    std::uint64_t U64() { const std::uint8_t* p = Take(8); return p ? Big64(p) : 0; }
    // A field of 0, 4 or 8 bytes, as ISO media boxes size their offsets.
    std::uint64_t Sized(unsigned bytes) { return bytes == 0 ? 0 : bytes == 4 ? U32() : U64(); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

}  // namespace photo
