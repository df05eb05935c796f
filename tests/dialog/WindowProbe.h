#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Another thread that asks the main dialog how it stands, as another program
// would: every few milliseconds, with messages that wait for the answer. An
// action runs once on that thread at the first answer that meets its
// condition.
class WindowProbe {
public:
    struct Sample {
        bool answered = false;  // within five seconds, when Windows would call it not responding
        int lines = 0;
        int selected = -1;
        int linesAfter = 0;  // asked again after the selection: equal when nothing came between
        std::string status;
        std::vector<bool> enabled;  // of the watched controls
    };
    using Condition = std::function<bool(const Sample&)>;
    using Action = std::function<void(HWND dialog)>;

    WindowProbe(HWND dialog, std::vector<int> watchedIds = {});
    ~WindowProbe();
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    void When(Condition condition, Action action) {
        m_actions.push_back({std::move(condition), std::move(action), false});
    }
    void Start();
    // Ends the thread, answering its last questions meanwhile.
    void Stop();
    const std::vector<Sample>& Samples() const { return m_samples; }

private:
    struct Trigger {
        Condition condition;
        Action action;
        bool done;
    };
    static DWORD WINAPI ThreadProc(LPVOID self);
    void Probe();

    HWND m_hDialog;
    std::vector<int> m_watchedIds;
    std::vector<Trigger> m_actions;
    std::vector<Sample> m_samples;
    std::atomic<bool> m_stop{false};
    HANDLE m_hThread = nullptr;
};
