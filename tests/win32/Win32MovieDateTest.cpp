/*
 * Gives one file the same moment twice, as the creation time inside the movie and as the
 * last-write time on disk, and expects both to read back as the same calendar time. Both sides are
 * compared as local time, so the test names no time zone.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CraftedMedia.h"
#include "TestFiles.h"
#include "Utf16.h"
#include "Win32FileSystem.h"

namespace {

// 66 years with 17 leap days: 24107 days of 86400 seconds.
constexpr std::int64_t kSecondsFrom1904To1970 = 2082844800;

void SetLastWrite(const std::string& path, std::int64_t seconds) {
    ULARGE_INTEGER ticks;
    // FILETIME counts 100-nanosecond ticks from 1601, which lies 11644473600 seconds before 1970:
    // second 0 becomes 116444736000000000.
    ticks.QuadPart = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
    const FILETIME written = {ticks.LowPart, ticks.HighPart};
    const HANDLE file = ::CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    // The null arguments leave the creation and access times unchanged.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written)) << path;
    ::CloseHandle(file);
}

// A video's creation time is shown on the clock that the same moment's last
// write shows, in summer and in winter.
TEST(Win32MovieDate, ShowsTheCreationTimeOnTheClockOfTheLastWrite) {
    TempDirectory dir;
    Win32FileSystem fileSystem;
    for (const std::int64_t moment : {std::int64_t{1783863012}, std::int64_t{1796131800}}) {
        SCOPED_TRACE(moment);
        MovieParts parts;
        parts.creationTime = static_cast<std::uint64_t>(moment + kSecondsFrom1904To1970);
        const Bytes video = MakeMovie(parts, "mp42", true, 200000);  // the movie box read after a seek
        WriteFile(dir / "clip.mp4", std::string(video.begin(), video.end()));
        // This must follow WriteFile, since writing sets the last-write time anew.
        SetLastWrite(dir / "clip.mp4", moment);
        const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(dir.Path());
        ASSERT_NE(directory, nullptr);
        WriteTime written;
        ASSERT_TRUE(directory->LastWrite("clip.mp4", written));
        const std::unique_ptr<IByteSource> file = directory->OpenToRead("clip.mp4");
        ASSERT_NE(file, nullptr);
        CalendarTime taken;
        ASSERT_TRUE(ReadDateTaken(*file, taken));
        EXPECT_EQ(taken, written.local);
    }
}

}  // namespace
