#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "CliConsole.h"
#include "ProgressLine.h"
#include "RunHost.h"
#include "TextOutput.h"

// The dialog's side of a run on a console: the protocol list is standard
// output, a message box is its text on standard error, a question reads its
// answer from one short line of standard input, the status line comes last.
// On a terminal, standard error also shows a progress line.
//
// Output that goes away (a closed pipe, a full disk) ends the protocol on
// standard output, never the run; Finish says so, and ProtocolIncomplete
// tells the caller.
class ConsoleHost : public IRunHost {
public:
    ConsoleHost(std::FILE* in, ITextOutput& out, ITextOutput& err, const CliConsole& console = {});
    ~ConsoleHost() { WritePending(); }
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    void SetStatus(const std::string& text) override { m_status = text; }
    // A stream cannot take lines back; a run clears the list only before the
    // lines that stay, or on its way to being cancelled.
    void ClearProtocol() override {}
    void AppendLine(const std::string& text, bool select) override;
    // After Ctrl+C every question is answered No, so that no further
    // directory is renamed.
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override {}
    void ShowProgress(const RunProgress& progress) override;
    bool StopRequested() override {
        return m_interrupted != nullptr && m_interrupted->load(std::memory_order_relaxed);
    }
    // One line on standard error for each ERROR line.
    void ExplainError(std::string_view directory, std::string_view oldName, std::string_view newName,
                      const std::string& reason) override;

    // Writes out the protocol, removes the progress line, says whether the
    // protocol was written in full, and writes the status line.
    void Finish();
    bool ProtocolIncomplete() const { return m_outFailed; }

    // "y", "yes", "j" or "ja", in any case.
    static bool IsYes(std::string_view answer);

    // The bytes of an answer's line, at most, and of a line passed over.
    static constexpr std::size_t kLongestAnswer = 64;
    static constexpr std::size_t kLongestLine = 4096;

private:
    // Protocol lines on the terminal of the progress line reach it in batches,
    // each once the progress line is cleared. A batch is smaller than the
    // buffer of any output, so none writes one out on its own, over the line.
    static constexpr std::size_t kTerminalBatch = 4096;
    void MakeRoomOnTerminal(std::size_t bytes);

    // An answer is one short line: its bytes as they are (a zero byte too),
    // without the line break and a CR before it. False, and the answer is
    // No, at the end of the input, on a read error, and for a line longer
    // than kLongestAnswer; the rest of that line is passed over up to
    // kLongestLine, so that it cannot answer the next question. Where it is
    // longer still, or the input failed, the input is spent: every later
    // question is No, and nothing more is read.
    bool ReadAnswer(std::string& answer);
    void SkipRestOfLine(std::size_t read);
    void WritePending();
    void FlushOutput();
    void NoteOutputFailure();
    // Text and a line break on standard error, in place of the progress line.
    void WriteMessage(const std::string& text);

    std::FILE* m_in;
    ITextOutput& m_out;
    ITextOutput& m_err;
    std::string m_status;
    // Protocol lines not yet handed to standard output, at most a block.
    static constexpr std::size_t kOutputBlock = 1 << 16;
    std::string m_pending;
    const std::atomic<bool>* m_interrupted;
    std::optional<ProgressLine> m_progress;  // when standard error is a terminal
    bool m_sharedTerminal = false;           // standard output shows on it too
    std::size_t m_unflushedBytes = 0;        // of the protocol, since the last flush
    bool m_inputSpent = false;               // see ReadAnswer
    bool m_outFailed = false;
    int m_outError = 0;  // errno of the failed write
};
