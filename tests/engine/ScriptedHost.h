#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "RunHost.h"

// The dialog's side of a run, scripted: records what the run shows and
// answers its questions from a queue.
class ScriptedHost : public IRunHost {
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

    std::vector<Line> lines;         // the protocol list as it stands
    std::vector<std::string> events; // every call, in order, for order checks
    std::vector<std::string> statuses;
    std::vector<Box> boxes;
    std::deque<BoxAnswer> answers;   // for questions; an unscripted question is No
    int reads = 0;
    int endCalls = 0;
    long long progressCalls = 0;
    long long lastFilesHandled = 0;
    // Each progress shown while dates were read: "directory: read of total
    // (files handled)".
    std::vector<std::string> dateSteps;
    std::vector<std::string> errorReasons;
    // Asked after each file; true stops the run.
    std::function<bool()> stopWhen;

    // Called on each read of the controls; returns false to fail that read.
    std::function<bool(int readNumber)> onRead;
    // Called while a box is open, as the dialog's focus handling would run.
    std::function<void()> whileBoxOpen;

    std::vector<std::string> Texts() const;
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }

    bool ReadSettings() override;
    void SetStatus(const std::string& text) override;
    void ClearProtocol() override;
    void AppendLine(const std::string& text, bool select) override;
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override;
    void ShowProgress(const RunProgress& progress) override;
    bool StopRequested() override;
    void ExplainError(std::string_view, std::string_view oldName, std::string_view,
                      const std::string& reason) override {
        errorReasons.push_back(std::string(oldName) + ": " + reason);
    }
};
