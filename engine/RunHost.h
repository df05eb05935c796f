#pragma once

#include <string>

enum class BoxKind {
    Warning,   // exclamation icon, OK
    Question,  // question icon, Yes and No
};

enum class BoxAnswer { Ok, Yes, No };

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalTime Now() = 0;
};

// The dialog's side of a run.
class IRunHost {
public:
    virtual ~IRunHost() = default;

    // Reads the settings from the controls into the record; false when a field
    // fails its check (the host has reported it).
    virtual bool ReadSettings() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void ClearProtocol() = 0;
    // Appends a line at the end of the protocol list; with select the line
    // becomes the selected one, so the list scrolls to it.
    virtual void AppendLine(const std::string& text, bool select) = 0;
    virtual BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) = 0;
    // Ends the dialog as its OK button does.
    virtual void EndWithOk() = 0;
};
