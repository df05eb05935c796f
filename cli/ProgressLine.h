#pragma once

#include <string>

#include "RunHost.h"
#include "TextOutput.h"

// One line on a terminal that says how far a run is, redrawn in place.
class ProgressLine {
public:
    // At most ten draws a second.
    static constexpr long long kIntervalMilliseconds = 100;

    // columns gives the terminal's width, asked at each draw so that the line
    // follows a resized window; milliseconds is a monotonic clock.
    ProgressLine(ITextOutput& terminal, int (*columns)(), long long (*milliseconds)())
        : m_terminal(terminal), m_columns(columns), m_milliseconds(milliseconds) {}

    // True when the line may be drawn now: the first time, then once the
    // interval has passed since the last draw. Reads the clock once.
    bool Due();
    // Draws the line over the one shown, within the terminal's width.
    void Draw(const RunProgress& progress);
    // Removes the line, so that other text can take its place.
    void Clear() {
        if (m_shownColumns > 0) Erase();
    }

private:
    void Erase();
    // Appends the line's text, at most limit characters, to m_text.
    void Compose(const RunProgress& progress, int limit);
    void Write();

    ITextOutput& m_terminal;
    int (*m_columns)();
    long long (*m_milliseconds)();
    bool m_drawn = false;
    long long m_lastDraw = 0;
    int m_shownColumns = 0;  // of the line on the terminal, 0 when none is
    std::string m_text;  // what goes to the terminal next
};
