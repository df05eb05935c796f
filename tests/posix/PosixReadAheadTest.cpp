#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PageCacheGuess.h"
#include "PosixFileSystem.h"
#include "TempTree.h"

namespace {

constexpr std::size_t kFileSize = 256 * 1024;
constexpr std::size_t kHead = 64 * 1024;

// How many of the pages of a file's first 64 KB are in the page cache.
std::size_t CachedHeadPages(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    void* map = mmap(nullptr, kHead, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return 0;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(kHead / page);
    std::size_t cached = 0;
    if (mincore(map, kHead, resident.data()) == 0)
        for (const unsigned char r : resident) cached += r & 1;
    munmap(map, kHead);
    return cached;
}

// Drops a file's pages from the page cache; false where they stay (a file
// system of memory).
bool Evict(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
    return CachedHeadPages(path) == 0;
}

// Whether the file's head comes into the cache within a few seconds.
bool ComesIntoTheCache(const std::string& path) {
    const std::size_t pages = kHead / static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < 500; ++i) {
        if (CachedHeadPages(path) == pages) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void OpenHintAndRead(IDirectory& directory, const std::string& name) {
    const std::unique_ptr<IByteSource> file = directory.OpenToRead(name.c_str());
    ASSERT_NE(file, nullptr) << name;
    file->WillRead(0, kHead);
    std::vector<char> bytes(kHead);
    EXPECT_EQ(file->ReadAt(0, bytes.data(), bytes.size()), kHead) << name;
}

// The read-ahead hint goes only to files of a cold cache: once files are
// found in the cache it stops, and a file that is not brings it back.
TEST(PosixReadAhead, HintsOnlyWhileTheFilesReadAreNotInThePageCache) {
    TempTree tree;
    const std::string content(kFileSize, 'x');
    for (int i = 0; i < 20; ++i) tree.File("warm" + std::to_string(i) + ".jpg", content);
    for (const char* name : {"cold-a.jpg", "cold-b.jpg", "control.jpg"}) {
        tree.File(name, content);
        if (!Evict(tree.Path(name))) GTEST_SKIP() << "the page cache keeps " << name << " here";
    }
    PosixFileSystem fs;
    const std::unique_ptr<IDirectory> directory = fs.OpenDirectory(tree.Root());
    ASSERT_NE(directory, nullptr);

    // Cold at first; one file in 16 goes unhinted, and its read finds it cached.
    for (unsigned i = 0; i < PageCacheGuess::kSampleEvery; ++i) OpenHintAndRead(*directory, "warm" + std::to_string(i) + ".jpg");

    // Warm now: a file outside the cache is not hinted into it...
    const std::unique_ptr<IByteSource> cold = directory->OpenToRead("cold-a.jpg");
    ASSERT_NE(cold, nullptr);
    cold->WillRead(0, kHead);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(CachedHeadPages(tree.Path("cold-a.jpg")), 0u);
    // ...and its read, which waits for the disk, makes the next files hinted.
    std::vector<char> bytes(kHead);
    EXPECT_EQ(cold->ReadAt(0, bytes.data(), bytes.size()), kHead);
    EXPECT_EQ(bytes[kHead - 1], 'x');
    const std::unique_ptr<IByteSource> next = directory->OpenToRead("cold-b.jpg");
    ASSERT_NE(next, nullptr);
    next->WillRead(0, kHead);
    if (!ComesIntoTheCache(tree.Path("cold-b.jpg"))) {
        // The cold read tells the guess only where it has to wait. A fast
        // disk may serve a read that asks not to wait from a read-ahead
        // started by the read itself; a file evicted by hand shows whether
        // reads are served so at the moment, and then nothing is at fault.
        const int fd = open(tree.Path("control.jpg").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<char> control(kHead);
        iovec into{control.data(), control.size()};
        const ssize_t read = preadv2(fd, &into, 1, 0, RWF_NOWAIT);
        close(fd);
        if (read == static_cast<ssize_t>(kHead)) GTEST_SKIP() << "a cold read here does not wait for the disk";
        ADD_FAILURE() << "cold-b.jpg was not hinted into the page cache";
    }
}

// The guess's decisions on their own: the sampled file decides, a hinted
// file found cached does not, and without a way to tell every file is hinted.
TEST(PosixReadAhead, TheGuessLearnsOnlyFromFilesItDidNotHint) {
    PageCacheGuess guess;
    for (unsigned i = 1; i < PageCacheGuess::kSampleEvery; ++i) {
        ASSERT_TRUE(guess.ShouldHint());
        guess.Learn(true, true);
    }
    EXPECT_FALSE(guess.ShouldHint());  // the sample
    guess.Learn(true, false);
    EXPECT_FALSE(guess.ShouldHint());
    guess.Learn(false, false);
    EXPECT_TRUE(guess.ShouldHint());
    guess.CannotTell();
    for (unsigned i = 0; i < 2 * PageCacheGuess::kSampleEvery; ++i) EXPECT_TRUE(guess.ShouldHint());
}

}  // namespace
