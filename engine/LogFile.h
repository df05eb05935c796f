#pragma once

#include <string_view>

#include "FileIdentity.h"

// The run's log, open for appending. The engine hands it UTF-8 text with
// '\n' line breaks; each platform writes them in its own encoding and line
// breaks, which the log file has always had there.
class ILogFile {
public:
    virtual ~ILogFile() = default;

    // False when text could not be written. What is written may be held
    // back until Flush or Close.
    virtual bool Write(std::string_view text) = 0;
    // Hands what is held back to the system; false when that failed.
    virtual bool Flush() = 0;
    // Flushes and closes the file; false when either failed. Nothing is
    // written after it.
    virtual bool Close() = 0;

    // The log file's own identity, so that a run never renames its own log;
    // all zero where the platform cannot tell it.
    virtual FileIdentity Identity() const = 0;
};
