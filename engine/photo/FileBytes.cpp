#include "FileBytes.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace photo {
namespace {

// The bytes of a buffer past what was read from this file: poisoned where
// AddressSanitizer runs, so that a reused buffer still shows an overread.
void MarkUnread(std::uint8_t* buffer, std::size_t read, std::size_t capacity) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(buffer, read);
    ASAN_POISON_MEMORY_REGION(buffer + read, capacity - read);
#else
    (void)buffer, (void)read, (void)capacity;
#endif
}

// The buffers of this thread's last FileBytes, kept for its next one. A
// freed block of 64 KB may go back to the system (under Wine it does), and
// then every file pays for fresh pages: more than its read costs warm.
struct SpareBuffers {
    std::unique_ptr<std::uint8_t[]> head;
    std::unique_ptr<std::uint8_t[]> window;
};
thread_local SpareBuffers t_spare;

}  // namespace

FileBytes::FileBytes(IByteSource& file)
    : m_file(file),
      m_size(file.Size()),
      m_head(t_spare.head ? std::move(t_spare.head) : std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kHeadSize])),
      m_window(std::move(t_spare.window)) {
    m_headSize = static_cast<std::size_t>(std::min<std::uint64_t>(m_size, kHeadSize));
    const std::size_t got = ReadFully(0, m_head.get(), m_headSize);
    if (got < m_headSize) {
        // The file is shorter than reported: believe the bytes.
        m_headSize = got;
        m_size = got;
    }
    MarkUnread(m_head.get(), m_headSize, kHeadSize);
}

FileBytes::~FileBytes() {
    MarkUnread(m_head.get(), kHeadSize, kHeadSize);
    if (m_window) MarkUnread(m_window.get(), kViewLimit, kViewLimit);
    t_spare.head = std::move(m_head);
    if (m_window) t_spare.window = std::move(m_window);
}

std::size_t FileBytes::Available(std::uint64_t offset, std::size_t limit) const {
    if (offset >= m_size) return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(m_size - offset, limit));
}

const std::uint8_t* FileBytes::View(std::uint64_t offset, std::size_t size) {
    static const std::uint8_t kNothing = 0;
    if (size > kViewLimit || offset > m_size || size > m_size - offset) return nullptr;
    if (size == 0) return &kNothing;
    if (size <= m_headSize && offset <= m_headSize - size) return m_head.get() + offset;
    if (offset >= m_windowOffset && offset - m_windowOffset <= m_windowSize &&
        size <= m_windowSize - (offset - m_windowOffset))
        return m_window.get() + (offset - m_windowOffset);
    if (!m_window) m_window.reset(new std::uint8_t[kViewLimit]);
    const std::size_t readSize = std::max(size, Available(offset, kReadAhead));
    m_windowOffset = offset;
    MarkUnread(m_window.get(), kViewLimit, kViewLimit);
    m_windowSize = ReadFully(offset, m_window.get(), readSize);
    MarkUnread(m_window.get(), m_windowSize, kViewLimit);
    return m_windowSize >= size ? m_window.get() : nullptr;
}

bool FileBytes::Block(std::uint64_t offset, std::uint64_t size, TiffBlock& block) const {
    if (offset >= m_size) return false;
    block.offset = offset;
    block.size = std::min(size, m_size - offset);
    return true;
}

std::size_t FileBytes::ReadFully(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::size_t read = m_file.ReadAt(offset + got, buffer + got, size - got);
        if (read == 0 || read > size - got) break;
        got += read;
    }
    return got;
}

}  // namespace photo
