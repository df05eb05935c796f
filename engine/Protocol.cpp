/*
 * Feeds an optional log through one owned handle; a failed write, flush or close sets a flag that
 * stays set until the next OpenLog.
 */
#include "Protocol.h"

bool Protocol::OpenLog(IFileSystem& fileSystem, const std::string& path) {
    // Comes before the flag is cleared, because a failing close of the former log would set it
    // again.
    CloseLog();
    m_logFailed = false;
    m_log = fileSystem.OpenLog(path);
    m_logIdentity = m_log != nullptr ? m_log->Identity() : FileIdentity();
    return m_log != nullptr;
}

void Protocol::CloseLog() {
    if (m_log == nullptr) return;
    if (!m_log->Close()) m_logFailed = true;
    m_log.reset();
}

void Protocol::WriteLog(const std::string& text) {
    if (m_log != nullptr && !m_log->Write(text)) m_logFailed = true;
}

void Protocol::FlushLog() {
    if (m_log != nullptr && !m_log->Flush()) m_logFailed = true;
}

void Protocol::WriteLogLine(const std::string& line) {
    if (m_log == nullptr) return;
    if (!m_log->Write(line) || !m_log->Write("\n") || !m_log->Flush()) m_logFailed = true;
}
