#include "FitToWorkArea.h"

#include <algorithm>

#include "Wnd.h"

namespace {

// Where the dialog gives up width, in dialog units of the template, and how
// much at most: the fields right of "Initialize on each directory" down to
// its right edge, then the start number's field down to ten digits.
struct Narrowing {
    int column;
    int most;
};
constexpr Narrowing kNarrowings[] = {{230, 44}, {100, 23}};

RECT ChildRect(HWND hDialog, HWND child) {
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Place(HWND child, const RECT& rect) {
    ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void Resize(HWND window, int width, int height) {
    ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// At a column of the client area: what lies right of it moves left by the
// pixels given, what spans it narrows by them.
void NarrowAtColumn(HWND hDialog, int column, int pixels) {
    for (HWND child = ::GetWindow(hDialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = ChildRect(hDialog, child);
        if (rect.left >= column) {
            ::OffsetRect(&rect, -pixels, 0);
        } else if (rect.right > column) {
            rect.right -= pixels;
        } else {
            continue;
        }
        Place(child, rect);
    }
}

}  // namespace

void NarrowToWorkArea(HWND hDialog) {
    RECT window;
    ::GetWindowRect(hDialog, &window);
    const RECT area = WorkAreaOf(hDialog);
    int excess = (window.right - window.left) - (area.right - area.left);
    if (excess <= 0) return;
    for (const Narrowing& narrowing : kNarrowings) {
        RECT units = {narrowing.column, 0, narrowing.most, 0};
        ::MapDialogRect(hDialog, &units);
        const int pixels = std::min<int>(excess, units.right);
        NarrowAtColumn(hDialog, units.left, pixels);
        window.right -= pixels;
        excess -= pixels;
        if (excess <= 0) break;
    }
    Resize(hDialog, window.right - window.left, window.bottom - window.top);
}

int ShortenToWorkArea(HWND hDialog, int nListId, int shortestUnits) {
    RECT window;
    ::GetWindowRect(hDialog, &window);
    const RECT area = WorkAreaOf(hDialog);
    const int excess = (window.bottom - window.top) - (area.bottom - area.top);
    if (excess <= 0) return 0;
    const RECT list = ChildRect(hDialog, ::GetDlgItem(hDialog, nListId));
    RECT shortest = {0, 0, 0, shortestUnits};
    ::MapDialogRect(hDialog, &shortest);
    const int shortened = std::min<int>(excess, std::max<int>(0, list.bottom - list.top - shortest.bottom));
    if (shortened == 0) return 0;
    for (HWND child = ::GetWindow(hDialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = ChildRect(hDialog, child);
        if (rect.top > list.top || rect.bottom < list.bottom) continue;
        rect.bottom -= shortened;
        Place(child, rect);
    }
    Resize(hDialog, window.right - window.left, window.bottom - window.top - shortened);
    return shortened;
}
