#include "Protocol.h"

bool Protocol::OpenLog(IFileSystem& fileSystem, const std::string& path) {
    CloseLog();
    m_logFailed = false;
    m_logIdentity = {};
    m_log = fileSystem.OpenLog(path, m_logIdentity);
    return m_log != nullptr;
}

void Protocol::CloseLog() {
    if (m_log == nullptr) return;
    if (std::fclose(m_log) != 0) m_logFailed = true;
    m_log = nullptr;
}

void Protocol::WriteLog(const std::string& text) {
    if (m_log == nullptr) return;
    if (std::fputs(text.c_str(), m_log) == EOF) m_logFailed = true;
}

void Protocol::FlushLog() {
    if (m_log != nullptr && std::fflush(m_log) != 0) m_logFailed = true;
}

void Protocol::WriteLogLine(const std::string& line) {
    if (m_log == nullptr) return;
    if (std::fputs(line.c_str(), m_log) == EOF || std::fputc('\n', m_log) == EOF || std::fflush(m_log) != 0) {
        m_logFailed = true;
    }
}
