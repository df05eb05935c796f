#pragma once

// A predicate over bytes worked out for all 256 values at compile time, for
// the loops that look at every byte of many names.
class ByteTable {
public:
    template <typename Predicate>
    constexpr explicit ByteTable(Predicate predicate) {
        for (int byte = 0; byte < 256; ++byte) m_holds[byte] = predicate(static_cast<unsigned char>(byte));
    }

    constexpr bool operator[](unsigned char byte) const { return m_holds[byte]; }

private:
    bool m_holds[256] = {};
};
