#pragma once

#include <string>
#include <string_view>

enum class BoxKind {
    Warning,   // exclamation icon, OK
    Question,  // question icon, Yes and No
    // The same where Yes gives something up: No is the default button.
    QuestionDefaultNo,
};

enum class BoxAnswer { Ok, Yes, No };

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // 0 to 999: orders the runs of one second
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalTime Now() = 0;
};

// How far a run is, for a progress display.
struct RunProgress {
    long long filesHandled = 0;  // files with a KEEP, DONE or ERROR line so far (an undo: records)
    std::string_view directory;  // the directory being scanned
    long long total = 0;         // of an undo: its records; 0 for a run, whose total is not known
    // While a directory's files are read for their order: how many of how
    // many files; both 0 otherwise.
    long long datesRead = 0;
    long long datesTotal = 0;
};

// The dialog's side of a run: what it shows and what it asks. Texts are
// UTF-8 (see Texts.h).
class IRunHost {
public:
    virtual ~IRunHost() = default;

    virtual void SetStatus(const std::string& text) = 0;
    virtual void ClearProtocol() = 0;
    // Appends a line at the end of the protocol list; with select the line
    // becomes the selected one, so the list scrolls to it.
    virtual void AppendLine(const std::string& text, bool select) = 0;
    virtual BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) = 0;
    // Ends the dialog as its OK button does.
    virtual void EndWithOk() = 0;

    // Called at each directory and after each file; the host shows it as
    // often as it likes, so it must be cheap.
    virtual void ShowProgress(const RunProgress& progress) = 0;
    // Asked after each file: true stops the run there. The summary and the
    // log's end are still written, and the run counts as stopped.
    virtual bool StopRequested() = 0;
    // Why the file of the ERROR line just appended was not renamed, in the
    // system's words. Names come as the protocol shows them.
    virtual void ExplainError(std::string_view directory, std::string_view oldName, std::string_view newName,
                              const std::string& reason) = 0;
};
