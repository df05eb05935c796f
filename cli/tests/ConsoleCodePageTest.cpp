#include <gtest/gtest.h>
#include <windows.h>

#include "ConsoleCodePage.h"

namespace {

// The character the console shows for one byte written to it as a Windows
// program's runtime writes, through WriteFile.
wchar_t ShownAs(char byte) {
    const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    wchar_t shown = 0;
    DWORD count = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &info) &&
        WriteFile(console, &byte, 1, &count, nullptr)) {
        ReadConsoleOutputCharacterW(console, &shown, 1, info.dwCursorPosition, &count);
        WriteFile(console, "\r\n", 2, &count, nullptr);
    }
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    return shown;
}

TEST(ConsoleOutputCodePage, ShowsTheProgramsUmlautsForItsLifetimeAndRestoresTheConsole) {
    const UINT original = GetConsoleOutputCP();
    ASSERT_NE(original, 0u) << "no console: this test runs on a terminal";
    ASSERT_TRUE(SetConsoleOutputCP(437));
    EXPECT_EQ(ShownAs('\xF6'), L'\x00F7');  // the OEM code page's division sign
    {
        const ConsoleOutputCodePage codePage(1252);
        EXPECT_EQ(GetConsoleOutputCP(), 1252u);
        EXPECT_EQ(ShownAs('\xF6'), L'\x00F6');  // o with umlaut
    }
    EXPECT_EQ(GetConsoleOutputCP(), 437u);

    // A console set to another code page during the run gets its own back.
    ASSERT_TRUE(SetConsoleOutputCP(850));
    {
        const ConsoleOutputCodePage codePage(1252);
        EXPECT_EQ(GetConsoleOutputCP(), 1252u);
    }
    EXPECT_EQ(GetConsoleOutputCP(), 850u);
    SetConsoleOutputCP(original);
}

}  // namespace
