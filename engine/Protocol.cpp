#include "Protocol.h"

bool Protocol::OpenLog(const std::string& path) {
    CloseLog();
    m_log = std::fopen(path.c_str(), "a");
    return m_log != nullptr;
}

void Protocol::CloseLog() {
    if (m_log == nullptr) return;
    std::fclose(m_log);
    m_log = nullptr;
}

void Protocol::WriteLog(const std::string& text) {
    if (m_log == nullptr) return;
    std::fputs(text.c_str(), m_log);
}

void Protocol::WriteLogLine(const std::string& line) {
    if (m_log == nullptr) return;
    std::fputs(line.c_str(), m_log);
    std::fputc('\n', m_log);
    std::fflush(m_log);
}
