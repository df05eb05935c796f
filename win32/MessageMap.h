#pragma once

#include <windows.h>

#include <shellapi.h>

// A table of the messages a window handles, searched in order. Entries are
// written with the ON_... macros between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP; the class declares DECLARE_MESSAGE_MAP.
template <class T>
struct MessageMapEntry {
    UINT message;
    UINT code;  // WM_COMMAND: the notification code
    int id;     // WM_COMMAND: the control id
    LRESULT (*call)(T& target, WPARAM wParam, LPARAM lParam);
};

namespace message_map {

template <class T, void (T::*Handler)()>
LRESULT Call(T& target, WPARAM, LPARAM) {
    (target.*Handler)();
    return 0;
}

// A handler of T or of one of its bases, as ON_COMMAND(ID_HELP, CWinApp::OnHelp).
template <class T, auto Handler>
LRESULT CallInherited(T& target, WPARAM, LPARAM) {
    (target.*Handler)();
    return 0;
}

template <class T, void (T::*Handler)(UINT, LPARAM)>
LRESULT CallSysCommand(T& target, WPARAM wParam, LPARAM lParam) {
    (target.*Handler)(static_cast<UINT>(wParam), lParam);
    return 0;
}

template <class T, HCURSOR (T::*Handler)()>
LRESULT CallQueryDragIcon(T& target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((target.*Handler)());
}

template <class T, void (T::*Handler)(HDROP)>
LRESULT CallDropFiles(T& target, WPARAM wParam, LPARAM) {
    (target.*Handler)(reinterpret_cast<HDROP>(wParam));
    return 0;
}

// True when the map holds the message; result is then the handler's result.
template <class T>
bool Route(T& target, const MessageMapEntry<T>* entry, UINT message, WPARAM wParam, LPARAM lParam,
           LRESULT& result) {
    for (; entry->call != nullptr; ++entry) {
        if (entry->message != message) continue;
        if (message == WM_COMMAND &&
            (entry->code != HIWORD(wParam) || entry->id != static_cast<int>(LOWORD(wParam)))) {
            continue;
        }
        result = entry->call(target, wParam, lParam);
        return true;
    }
    return false;
}

}  // namespace message_map

#define DECLARE_MESSAGE_MAP(theClass)                                       \
protected:                                                                  \
    using ThisClass = theClass;                                             \
    static const MessageMapEntry<theClass> kMessageMap[];                   \
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                               \
    bool theClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {   \
        return message_map::Route(*this, kMessageMap, message, wParam, lParam, result) ||     \
               baseClass::OnWndMsg(message, wParam, lParam, result);                         \
    }                                                                                        \
    const MessageMapEntry<theClass> theClass::kMessageMap[] = {

#define END_MESSAGE_MAP() {0, 0, 0, nullptr} };

// A command from a menu, or one sent as WM_COMMAND with the id alone.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, id, &message_map::CallInherited<ThisClass, &ThisClass::fn>},
#define ON_CONTROL_NOTIFY(code, id, fn) {WM_COMMAND, code, id, &message_map::Call<ThisClass, &ThisClass::fn>},
#define ON_BN_CLICKED(id, fn) ON_CONTROL_NOTIFY(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL_NOTIFY(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL_NOTIFY(EN_KILLFOCUS, id, fn)
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, &message_map::CallSysCommand<ThisClass, &ThisClass::OnSysCommand>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &message_map::Call<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, &message_map::CallQueryDragIcon<ThisClass, &ThisClass::OnQueryDragIcon>},
// The handler owns the drop and ends it with DragFinish.
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, &message_map::CallDropFiles<ThisClass, &ThisClass::OnDropFiles>},
