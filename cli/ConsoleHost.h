#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "RunHost.h"

// The dialog's side of a run on a console: the protocol list is standard
// output, a message box is its text on standard error, a question reads its
// answer from one line of standard input, the status line comes last.
class ConsoleHost : public IRunHost {
public:
    ConsoleHost(std::FILE* in, std::FILE* out, std::FILE* err) : m_in(in), m_out(out), m_err(err) {}

    // The settings come from the command line alone; there is nothing to read.
    bool ReadSettings() override { return true; }
    void SetStatus(const std::string& text) override { m_status = text; }
    // A stream cannot take lines back; a run clears the list only before the
    // lines that stay, or on its way to being cancelled.
    void ClearProtocol() override {}
    void AppendLine(const std::string& text, bool select) override;
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override {}
    void ShowProgress(const RunProgress&) override {}
    bool StopRequested() override { return false; }
    void ExplainError(std::string_view, std::string_view, std::string_view, const std::string&) override {}

    // Writes out the protocol and then the status line.
    void Finish();

    // "y", "yes", "j" or "ja", in any case.
    static bool IsYes(std::string_view answer);

private:
    std::string ReadLine();

    std::FILE* m_in;
    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_status;
};
