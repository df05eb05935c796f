#include "Protocol.h"

bool Protocol::OpenLog(IFileSystem& fileSystem, const std::string& path) {
    CloseLog();
    m_logFailed = false;
    m_logIdentity = {};
    m_log = fileSystem.OpenLog(path, m_logIdentity);
    m_logFileSystem = &fileSystem;
    return m_log != nullptr;
}

bool Protocol::Put(const std::string& text) {
    const std::string_view bytes = m_logFileSystem->LogText(text, m_logScratch);
    return std::fwrite(bytes.data(), 1, bytes.size(), m_log) == bytes.size();
}

void Protocol::CloseLog() {
    if (m_log == nullptr) return;
    if (std::fclose(m_log) != 0) m_logFailed = true;
    m_log = nullptr;
}

void Protocol::WriteLog(const std::string& text) {
    if (m_log == nullptr) return;
    if (!Put(text)) m_logFailed = true;
}

void Protocol::FlushLog() {
    if (m_log != nullptr && std::fflush(m_log) != 0) m_logFailed = true;
}

void Protocol::WriteLogLine(const std::string& line) {
    if (m_log == nullptr) return;
    if (!Put(line) || std::fputc('\n', m_log) == EOF || std::fflush(m_log) != 0) {
        m_logFailed = true;
    }
}
