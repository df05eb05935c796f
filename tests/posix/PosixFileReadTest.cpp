#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "PosixFileSystem.h"
#include "TempTree.h"
#include "TimeZone.h"

namespace {

void SetTime(const std::string& path, time_t seconds, long nanoseconds, int flags = 0) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, flags), 0) << path;
}

// Only a regular file opens, never through a link, and a FIFO without a
// writer neither waits nor opens; its bytes read at any offset, and the
// reading leaves no trace in the file's last access.
TEST(PosixFileRead, OpensOnlyARegularFileWithoutFollowingALinkOrWaiting) {
    TempTree tree;
    tree.File("photo.jpg", "0123456789");
    tree.Link("link.jpg", "photo.jpg");
    tree.Directory("folder.jpg");
    ASSERT_EQ(mkfifo(tree.Path("fifo.jpg").c_str(), 0600), 0);
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(tree.Root());
    ASSERT_NE(directory, nullptr);

    // A FIFO that made the open wait would end the test here instead of hanging it.
    alarm(30);
    for (const char* refused : {"link.jpg", "folder.jpg", "fifo.jpg", "missing.jpg"}) {
        EXPECT_EQ(directory->OpenToRead(refused), nullptr) << refused;
    }
    alarm(0);

    // Reading leaves the last access as it was, though it lies before the last write.
    const timespec times[2] = {{946684800, 0}, {1577836800, 0}};  // 2000 and 2020
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("photo.jpg").c_str(), times, 0), 0);
    const std::unique_ptr<IByteSource> file = directory->OpenToRead("photo.jpg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 10u);
    char bytes[8] = {};
    EXPECT_EQ(file->ReadAt(6, bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(file->ReadAt(0, bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "012");
    EXPECT_EQ(file->ReadAt(10, bytes, sizeof bytes), 0u);
    struct stat st;
    ASSERT_EQ(stat(tree.Path("photo.jpg").c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 946684800);
}

// The moment to the nanosecond and the local clock at it, of the entry
// itself: a link's own time, not its target's.
TEST(PosixFileRead, TellsTheLastWriteAndTheLocalClockOfTheEntryItself) {
    const TimeZone zone(kBerlin);
    TempTree tree;
    tree.File("summer.jpg");
    tree.File("winter.jpg");
    tree.Link("link.jpg", "summer.jpg");
    const time_t summer = 1783863012;  // 2026-07-12 13:30:12 UTC, 15:30:12 in summer time
    const time_t winter = 1796131800;  // 2026-12-01 13:30:00 UTC, 14:30:00 in winter time
    SetTime(tree.Path("summer.jpg"), summer, 250000000);
    SetTime(tree.Path("winter.jpg"), winter, 0);
    SetTime(tree.Path("link.jpg"), winter, 7, AT_SYMLINK_NOFOLLOW);
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(tree.Root());
    ASSERT_NE(directory, nullptr);

    WriteTime time;
    ASSERT_TRUE(directory->LastWrite("summer.jpg", time));
    EXPECT_EQ(time.seconds, summer);
    EXPECT_EQ(time.nanosecond, 250000000);
    EXPECT_EQ(time.local, (CalendarTime{2026, 7, 12, 15, 30, 12, 250000000}));

    ASSERT_TRUE(directory->LastWrite("winter.jpg", time));
    EXPECT_EQ(time.local, (CalendarTime{2026, 12, 1, 14, 30, 0, 0}));

    ASSERT_TRUE(directory->LastWrite("link.jpg", time));
    EXPECT_EQ(time.seconds, winter);
    EXPECT_EQ(time.nanosecond, 7);

    EXPECT_FALSE(directory->LastWrite("missing.jpg", time));
}

// A moment a file holds (a video's creation time) is shown on the clock a
// last write at that moment shows, daylight saving time of its season
// included.
TEST(PosixFileRead, ShowsAMomentAFileHoldsOnTheClockOfItsLastWrite) {
    const TimeZone zone(kBerlin);
    TempTree tree;
    tree.File("clip.mp4", "bytes");
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(tree.Root());
    ASSERT_NE(directory, nullptr);
    const std::unique_ptr<IByteSource> file = directory->OpenToRead("clip.mp4");
    ASSERT_NE(file, nullptr);
    for (const time_t moment : {time_t{1783863012}, time_t{1796131800}, time_t{-2082844799}}) {
        SCOPED_TRACE(moment);
        SetTime(tree.Path("clip.mp4"), moment, 0);
        WriteTime written;
        ASSERT_TRUE(directory->LastWrite("clip.mp4", written));
        CalendarTime local;
        ASSERT_TRUE(file->LocalTimeAt(moment, local));
        EXPECT_EQ(local, written.local);
    }
    CalendarTime local;
    ASSERT_TRUE(file->LocalTimeAt(1783863012, local));
    EXPECT_EQ(local, (CalendarTime{2026, 7, 12, 15, 30, 12, 0}));
}

}  // namespace
