#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ByteSource.h"
#include "Win32Handle.h"

// A file opened for reading its bytes at any offset.
class Win32ReadFile : public IByteSource {
public:
    // The regular file on a disk at a literal path, a link or junction not
    // followed; null for anything else (a directory, a device, a pipe).
    static std::unique_ptr<Win32ReadFile> Open(const std::wstring& literalPath);

    Win32ReadFile(Win32Handle handle, std::uint64_t size) : m_handle(std::move(handle)), m_size(size) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_size; }
    bool LocalTimeAt(std::int64_t seconds, CalendarTime& local) const override;

private:
    static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};

    Win32Handle m_handle;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;  // of the handle's file pointer
};
