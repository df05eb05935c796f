#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "resource.h"

namespace {

// The controls a user must reach.
const std::vector<int> kButtons = {IDOK, IDC_CLOSE, IDC_PROTOCOL_TOGGLE, IDC_BROWSE_FOLDER, IDC_BROWSE_PATH,
                                   IDC_BROWSE_LOGFILE};

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// Runs on a screen of 1024 x 768 pixels at 144 DPI (small-screen-run.sh,
// which sets KADRIX_SMALL_SCREEN), where the window at its template's width
// is wider than the screen.
TEST(SmallScreen, TheWindowKeepsItsLeftEdgeAndItsButtonsOnTheScreen) {
    if (std::getenv("KADRIX_SMALL_SCREEN") == nullptr) GTEST_SKIP() << "needs the small screen of small-screen-run.sh";
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 144);
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);

    DialogHarness dialog;
    dialog.Run([](DialogHarness& d) {
        const RECT area = WorkAreaOf(d.m_hWnd);
        RECT full = {0, 0, 463, 0};  // the template's width
        ::MapDialogRect(d.m_hWnd, &full);
        ASSERT_GT(full.right, area.right - area.left) << "the template is wider than the screen";

        const RECT window = d.WindowRect();
        EXPECT_GE(window.left, area.left) << Describe(window);
        EXPECT_LE(window.right, area.right) << Describe(window);
        for (const int id : kButtons) {
            RECT button;
            ::GetWindowRect(d.Item(id), &button);
            EXPECT_TRUE(Inside(button, window)) << id << ": " << Describe(button);
        }
        // Fields keep their order and do not overlap what lies right of them.
        RECT path, browse, options;
        ::GetWindowRect(d.Item(IDC_PATH), &path);
        ::GetWindowRect(d.Item(IDC_BROWSE_FOLDER), &browse);
        ::GetWindowRect(d.Item(IDC_RENAME_FOR_SURE), &options);
        EXPECT_LE(path.right, browse.left);
        EXPECT_LT(browse.right, options.left);

        // Grown, it keeps its left edge and fits the screen, its list a
        // little shorter, still below the status line.
        d.Click(IDC_PROTOCOL_TOGGLE);
        const RECT grown = d.WindowRect();
        EXPECT_EQ(grown.left, window.left);
        EXPECT_EQ(grown.right, window.right);
        EXPECT_TRUE(Inside(grown, area)) << Describe(grown);
        RECT list, status;
        ::GetWindowRect(d.Item(IDC_PROTOCOL), &list);
        ::GetWindowRect(d.Item(IDC_STATUS), &status);
        EXPECT_TRUE(Inside(list, grown)) << Describe(list);
        EXPECT_GT(list.top, status.bottom);
        RECT shortest = {0, 0, 0, 60};
        ::MapDialogRect(d.m_hWnd, &shortest);
        EXPECT_GE(list.bottom - list.top, shortest.bottom);
        // Collapsed again, the status line is still there, the list is not.
        d.Click(IDC_PROTOCOL_TOGGLE);
        RECT client;
        ::GetClientRect(d.m_hWnd, &client);
        ::MapWindowPoints(d.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_GE(client.bottom, status.bottom);
        EXPECT_LT(client.bottom, list.top);
    });
}
