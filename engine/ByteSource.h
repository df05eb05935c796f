#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes of one file, wherever they are kept.
class IByteSource {
public:
    virtual ~IByteSource() = default;

    // Reads up to size bytes at offset into buffer; returns how many were
    // read (0 at the end or on error).
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;

    // The file's size as the platform reports it; reads may still end sooner.
    virtual std::uint64_t Size() const = 0;

    // A hint that these bytes will be read soon, so that the platform can
    // start fetching them meanwhile; where it cannot, nothing happens.
    virtual void WillRead(std::uint64_t /*offset*/, std::size_t /*size*/) {}
};
