#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "ByteSource.h"

using Bytes = std::vector<std::uint8_t>;

// A file in memory: pieces of bytes at offsets, zeros between them, so that a
// test can have a file of gigabytes. It counts the reads made of it, and its
// reported size can be made to differ from the bytes it has.
class TestFile : public IByteSource {
public:
    explicit TestFile(const Bytes& bytes) { Put(0, bytes); }
    TestFile(std::uint64_t size, std::map<std::uint64_t, Bytes> pieces) : m_size(size), m_pieces(std::move(pieces)) {}

    void Put(std::uint64_t offset, const Bytes& bytes) {
        m_pieces[offset] = bytes;
        if (offset + bytes.size() > m_size) m_size = offset + bytes.size();
    }
    void ReportSize(std::uint64_t size) { m_reportedSize = size; m_reportsOwnSize = true; }
    // Reads deliver at most this many bytes at a time, as a pipe might.
    void LimitReads(std::size_t size) { m_readLimit = size; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        ++reads;
        if (offset >= m_size) return 0;
        if (size > m_size - offset) size = static_cast<std::size_t>(m_size - offset);
        if (m_readLimit != 0 && size > m_readLimit) size = m_readLimit;
        bytesRead += size;
        std::memset(buffer, 0, size);
        for (const auto& [at, bytes] : m_pieces) {
            const std::uint64_t end = at + bytes.size();
            if (end <= offset || at >= offset + size) continue;
            const std::uint64_t from = at > offset ? at : offset;
            const std::uint64_t to = end < offset + size ? end : offset + size;
            std::memcpy(static_cast<std::uint8_t*>(buffer) + (from - offset), bytes.data() + (from - at),
                        static_cast<std::size_t>(to - from));
        }
        return size;
    }
    std::uint64_t Size() const override { return m_reportsOwnSize ? m_reportedSize : m_size; }

    int reads = 0;
    std::uint64_t bytesRead = 0;

private:
    std::uint64_t m_size = 0;
    std::map<std::uint64_t, Bytes> m_pieces;
    std::uint64_t m_reportedSize = 0;
    bool m_reportsOwnSize = false;
    std::size_t m_readLimit = 0;
};
