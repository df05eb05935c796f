/*
 * Copies out the recorded protocol texts in order, and records each box before answering it: No to
 * a question, otherwise Ok.
 */
#include "RecordingHost.h"

std::vector<std::string> RecordingHost::Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
}

BoxAnswer RecordingHost::ShowMessage(const std::string& text, const std::string& title, BoxKind kind) {
    boxes.push_back({text, title, kind});
    return kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Ok;
}
