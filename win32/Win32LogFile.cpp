/*
 * Writes text to a C stream, converting it only when it is not ASCII.
 */
#include "Win32LogFile.h"

#include "Ascii.h"
#include "Win1252.h"

bool Win32LogFile::Write(std::string_view text) {
    if (m_file == nullptr) return false;
    // Plain ASCII, nearly every line, needs no conversion.
    if (!IsAsciiText(text)) {
        // The view points into m_scratch, which must outlive the write.
        m_scratch = ToWindows1252(text);
        text = m_scratch;
    }
    return std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
}

bool Win32LogFile::Flush() { return m_file != nullptr && std::fflush(m_file) == 0; }

bool Win32LogFile::Close() {
    if (m_file == nullptr) return true;
    std::FILE* file = m_file;
    // Cleared first, so the destructor's Close cannot close the stream twice.
    m_file = nullptr;
    return std::fclose(file) == 0;
}
