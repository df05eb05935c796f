#pragma once

#include <string>
#include <vector>

#include "RunHost.h"

// The dialog's side of a run, recorded: the protocol list, the boxes and the
// status line. Questions are answered No, so that one a test did not expect
// changes nothing.
class RecordingHost : public IRunHost {
public:
    struct Line {
        std::string text;
        bool selected;
    };
    struct Box {
        std::string text;
        std::string title;
        BoxKind kind;
    };

    std::vector<Line> lines;
    std::vector<Box> boxes;
    std::string status;

    std::vector<std::string> Texts() const;

    bool ReadSettings() override { return true; }
    void SetStatus(const std::string& text) override { status = text; }
    void ClearProtocol() override { lines.clear(); }
    void AppendLine(const std::string& text, bool select) override { lines.push_back({text, select}); }
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override {}
};
