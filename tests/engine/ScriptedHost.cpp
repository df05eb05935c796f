/*
 * Keeps what a run shows in lists a test can check, and steers the run by queued answers and
 * callbacks. Calls also go into one event list, so their order across kinds can be compared.
 * Progress and stop checks stay out of that list.
 */
#include "ScriptedHost.h"

std::vector<std::string> ScriptedHost::Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
}

bool ScriptedHost::HasLine(const std::string& text) const {
    for (const Line& line : lines) {
        if (line.text == text) return true;
    }
    return false;
}

std::optional<RunSettings> ScriptedHost::ReadSettings() {
    ++reads;
    events.push_back("read");
    // The count is raised first, so the first read is number 1. The callback may still change the
    // settings, as controls is followed only afterwards and must be set by then.
    if (onRead && !onRead(reads)) return std::nullopt;
    return *controls;
}

void ScriptedHost::SetStatus(const std::string& text) {
    statuses.push_back(text);
    events.push_back("status:" + text);
}

void ScriptedHost::ClearProtocol() {
    lines.clear();
    events.push_back("clear");
}

void ScriptedHost::AppendLine(const std::string& text, bool select) {
    lines.push_back({text, select});
    events.push_back((select ? "select:" : "append:") + text);
}

BoxAnswer ScriptedHost::ShowMessage(const std::string& text, const std::string& title, BoxKind kind) {
    boxes.push_back({text, title, kind});
    events.push_back("box:" + text);
    // Runs after the box is recorded and before the queue is looked at, so the callback can still
    // add the answer.
    if (whileBoxOpen) whileBoxOpen();
    // A warning uses up no queued answer.
    if (kind == BoxKind::Warning) return BoxAnswer::Ok;
    if (answers.empty()) return BoxAnswer::No;
    BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedHost::ShowProgress(const RunProgress& progress) {
    ++progressCalls;
    lastFilesHandled = progress.filesHandled;
    // A total of 0 adds no step; 3 of 10 dates with 5 files handled in C:\F gives "C:\F: 3 of 10
    // (5)".
    if (progress.datesTotal > 0) {
        dateSteps.push_back(std::string(progress.directory) + ": " + std::to_string(progress.datesRead) + " of " +
                            std::to_string(progress.datesTotal) + " (" + std::to_string(progress.filesHandled) + ")");
    }
}

bool ScriptedHost::StopRequested() { return stopWhen && stopWhen(); }

void ScriptedHost::EndWithOk() {
    ++endCalls;
    events.push_back("end");
}
