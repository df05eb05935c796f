/*
 * Samples the dialog from a second thread until it is stopped, and runs the actions whose
 * condition a sample meets. The samples and actions have no lock: When belongs before Start, and
 * Samples after Stop. m_stop stays set, so a probe serves for one Start.
 */
#include "WindowProbe.h"

#include "Utf16.h"
#include "resource.h"

namespace {

constexpr UINT kAnswerTimeout = 5000;

bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result) {
    return ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerTimeout, &result) != 0;
}

}  // namespace

WindowProbe::WindowProbe(HWND dialog, std::vector<int> watchedIds)
    : m_hDialog(dialog), m_watchedIds(std::move(watchedIds)) {}

WindowProbe::~WindowProbe() { Stop(); }

void WindowProbe::Start() { m_hThread = ::CreateThread(nullptr, 0, &WindowProbe::ThreadProc, this, 0, nullptr); }

void WindowProbe::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (m_hThread == nullptr) return;
    m_stop = true;
    // The thread may be waiting for an answer from this one.
    while (::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        // Peeking delivers messages sent by other threads, while posted ones stay queued. Without
        // it the probe would wait for its timeout.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI WindowProbe::ThreadProc(LPVOID self) {
    auto* probe = static_cast<WindowProbe*>(self);
    while (!probe->m_stop) {
        probe->Probe();
        ::Sleep(10);
    }
    return 0;
}

void WindowProbe::Probe() {
    HWND list = ::GetDlgItem(m_hDialog, IDC_PROTOCOL);
    Sample sample;
    DWORD_PTR count = 0, selected = 0, countAfter = 0, copied = 0;
    wchar_t status[512] = {};
    // The first question without an answer ends the chain, and the later values stay zero.
    sample.answered = Ask(list, LB_GETCOUNT, 0, 0, count) && Ask(list, LB_GETCURSEL, 0, 0, selected) &&
                      Ask(list, LB_GETCOUNT, 0, 0, countAfter) &&
                      Ask(::GetDlgItem(m_hDialog, IDC_STATUS), WM_GETTEXT, 512,
                          reinterpret_cast<LPARAM>(status), copied);
    sample.lines = static_cast<int>(count);
    // No selection is LB_ERR, which the cast turns back into -1.
    sample.selected = static_cast<int>(selected);
    sample.linesAfter = static_cast<int>(countAfter);
    sample.status = Narrow(status);
    for (const int id : m_watchedIds) sample.enabled.push_back(::IsWindowEnabled(::GetDlgItem(m_hDialog, id)) != 0);
    m_samples.push_back(sample);
    for (Trigger& trigger : m_actions) {
        if (trigger.done || !trigger.condition(sample)) continue;
        // Conditions also see samples that were not answered.
        trigger.done = true;
        trigger.action(m_hDialog);
    }
}
