#include "ConsoleHost.h"

#include <cstring>

#include "Ascii.h"
#include "CliTexts.h"
#include "Format.h"

ConsoleHost::ConsoleHost(std::FILE* in, ITextOutput& out, ITextOutput& err, const CliConsole& console)
    : m_in(in),
      m_out(out),
      m_err(err),
      m_interrupted(console.interrupted) {
    if (console.errorColumns != nullptr && console.milliseconds != nullptr) {
        // Text is UTF-8 in both builds.
        m_progress.emplace(err, console.errorColumns, console.milliseconds);
        m_sharedTerminal = console.outputIsTerminal;
    }
}

void ConsoleHost::AppendLine(const std::string& text, bool) {
    if (m_outFailed) return;
    if (m_sharedTerminal) MakeRoomOnTerminal(text.size() + 1);
    // Lines gather here and reach standard output in blocks: a call to the
    // stream for each line cost as much as the line's formatting.
    m_pending.append(text).push_back('\n');
    if (m_pending.size() >= kOutputBlock) WritePending();
}

void ConsoleHost::WritePending() {
    if (!m_pending.empty() && !m_outFailed && !m_out.Write(m_pending)) NoteOutputFailure();
    m_pending.clear();
}

void ConsoleHost::MakeRoomOnTerminal(std::size_t bytes) {
    if (m_unflushedBytes + bytes > kTerminalBatch) {
        m_progress->Clear();
        FlushOutput();
    }
    m_unflushedBytes += bytes;
}

void ConsoleHost::ShowProgress(const RunProgress& progress) {
    if (!m_progress || !m_progress->Due()) return;
    // The protocol's lines so far go above the progress line.
    if (m_sharedTerminal && m_unflushedBytes > 0) {
        m_progress->Clear();
        FlushOutput();
    }
    m_progress->Draw(progress);
}

BoxAnswer ConsoleHost::ShowMessage(const std::string& text, const std::string&, BoxKind kind) {
    const bool question = kind != BoxKind::Warning;
    if (question && StopRequested()) return BoxAnswer::No;
    WriteMessage(text);
    if (!question) return BoxAnswer::Ok;
    std::string answer;
    const bool yes = ReadAnswer(answer) && IsYes(answer);
    // Ctrl+C while the answer was awaited takes it back.
    return yes && !StopRequested() ? BoxAnswer::Yes : BoxAnswer::No;
}

void ConsoleHost::ExplainError(std::string_view directory, std::string_view oldName, std::string_view newName,
                               const std::string& reason) {
    const std::string from(oldName), to(newName), in(directory);
    WriteMessage(reason.empty()
                     ? Format(clitexts::kRenameFailedNoReason, from.c_str(), to.c_str(), in.c_str())
                     : Format(clitexts::kRenameFailed, from.c_str(), to.c_str(), in.c_str(), reason.c_str()));
}

void ConsoleHost::WriteMessage(const std::string& text) {
    // On a terminal the progress line makes way, and what the protocol holds
    // so far comes first.
    if (m_progress) m_progress->Clear();
    FlushOutput();
    m_err.Write(text);
    m_err.Write("\n");
    m_err.Flush();
}

void ConsoleHost::FlushOutput() {
    WritePending();
    if (!m_outFailed && !m_out.Flush()) NoteOutputFailure();
    m_unflushedBytes = 0;
}

void ConsoleHost::NoteOutputFailure() {
    m_outFailed = true;
    m_outError = m_out.Error();
}

bool ConsoleHost::ReadAnswer(std::string& answer) {
    answer.clear();
    if (m_inputSpent) return false;
    int c;
    while ((c = std::getc(m_in)) != EOF && c != '\n') {
        if (answer.size() == kLongestAnswer) {
            SkipRestOfLine(answer.size() + 1);
            return false;
        }
        answer.push_back(static_cast<char>(c));
    }
    // A read error may have cut the line short; the end of the input ends the last line.
    if (std::ferror(m_in)) {
        m_inputSpent = true;
        return false;
    }
    while (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return c == '\n' || !answer.empty();
}

void ConsoleHost::SkipRestOfLine(std::size_t read) {
    int c = 0;
    while (read < kLongestLine && (c = std::getc(m_in)) != EOF && c != '\n') ++read;
    // No line break within reach: what comes is no answer, to this or a later question.
    if (c != '\n') m_inputSpent = true;
}

bool ConsoleHost::IsYes(std::string_view answer) {
    for (const char* yes : {"y", "yes", "j", "ja"}) {
        if (EqualsIgnoringAsciiCase(answer, yes)) return true;
    }
    return false;
}

void ConsoleHost::Finish() {
    if (m_progress) m_progress->Clear();
    FlushOutput();
    if (m_outFailed) WriteMessage(Format(clitexts::kProtocolIncomplete, std::strerror(m_outError)));
    if (!m_status.empty()) WriteMessage(m_status);
}
