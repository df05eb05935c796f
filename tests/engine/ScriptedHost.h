#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Run.h"
#include "RunHost.h"
#include "RunSettingsSource.h"

// The dialog's side of a run, scripted: records what the run shows and
// answers its questions from a queue; its controls hold the settings that
// controls points to, as they stand at each read.
class ScriptedHost : public IRunHost, public IRunSettingsSource {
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

    const RunSettings* controls = nullptr;
    // Called on each read of the controls; returns false to fail that read.
    std::function<bool(int readNumber)> onRead;
    // Called while a box is open, as the dialog's focus handling would run.
    std::function<void()> whileBoxOpen;

    std::vector<std::string> Texts() const;
    // Whether the protocol holds a line of exactly this text.
    bool HasLine(const std::string& text) const;
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }

    std::optional<RunSettings> ReadSettings() override;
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

// A run of the Scan button, and of the hidden Test button (numbering from
// the start number as it stands now), with these settings in the scripted
// dialog's controls.
inline RunOutcome ScriptedRunScan(const RunSettings& settings, ScriptedHost& host, IFileSystem& fileSystem,
                                  IClock& clock, IRunJournal* journal = nullptr,
                                  WithoutJournal withoutJournal = WithoutJournal::Refuse) {
    host.controls = &settings;
    return RunScan(host, host, fileSystem, clock, journal, withoutJournal);
}
inline RunOutcome ScriptedTestButtonRun(const RunSettings& settings, ScriptedHost& host, IFileSystem& fileSystem,
                                        IClock& clock, IRunJournal* journal = nullptr,
                                        WithoutJournal withoutJournal = WithoutJournal::Refuse) {
    host.controls = &settings;
    return RunTestButtonScan(settings.m_nStart, host, host, fileSystem, clock, journal, withoutJournal);
}
