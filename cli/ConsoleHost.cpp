#include "ConsoleHost.h"

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

void ConsoleHost::AppendLine(const std::string& text, bool) {
    // Standard output is fully buffered: a run of many files writes in blocks.
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fputc('\n', m_out);
}

BoxAnswer ConsoleHost::ShowMessage(const std::string& text, const std::string&, BoxKind kind) {
    // What the protocol holds so far comes first on a terminal.
    std::fflush(m_out);
    std::fputs(text.c_str(), m_err);
    std::fputc('\n', m_err);
    std::fflush(m_err);
    if (kind != BoxKind::Question) return BoxAnswer::Ok;
    return IsYes(ReadLine()) ? BoxAnswer::Yes : BoxAnswer::No;
}

std::string ConsoleHost::ReadLine() {
    std::string line;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, m_in) != nullptr) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

bool ConsoleHost::IsYes(std::string_view answer) {
    for (const char* yes : {"y", "yes", "j", "ja"}) {
        if (EqualsIgnoringAsciiCase(answer, yes)) return true;
    }
    return false;
}

void ConsoleHost::Finish() {
    std::fflush(m_out);
    if (!m_status.empty()) {
        std::fputs(m_status.c_str(), m_err);
        std::fputc('\n', m_err);
    }
    std::fflush(m_err);
}
