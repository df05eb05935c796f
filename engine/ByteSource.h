#pragma once

#include <cstddef>
#include <cstdint>

#include "CalendarTime.h"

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

    // The clock on the wall of this machine's time zone at a moment (seconds
    // since 1970-01-01 00:00 UTC), told as the platform tells a last write's
    // local time, for the dates a file keeps as moments (a video's). False
    // where it cannot be told; local is then left as it was.
    virtual bool LocalTimeAt(std::int64_t /*seconds*/, CalendarTime& /*local*/) const { return false; }
};
