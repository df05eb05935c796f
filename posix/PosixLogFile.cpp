/*
 * Writes the log through a C stream, whose buffering can put off a write error until Flush or
 * Close.
 */
#include "PosixLogFile.h"

bool PosixLogFile::Write(std::string_view text) {
    return m_file != nullptr && std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
}

bool PosixLogFile::Flush() { return m_file != nullptr && std::fflush(m_file) == 0; }

bool PosixLogFile::Close() {
    if (m_file == nullptr) return true;
    std::FILE* file = m_file;
    // Cleared before fclose, so that the destructor's Close finds nothing left to close.
    m_file = nullptr;
    return std::fclose(file) == 0;
}
