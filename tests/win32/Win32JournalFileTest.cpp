/*
 * Opens real files through the journal store and checks from outside what came of it: a null
 * pointer for a refusal, the raw bytes on disk, or the lock as a second handle meets it. Each test
 * has its own temporary directory, with the store on its "state" subdirectory. The first two tests
 * go through tables of paths and contents, while the last follows one journal through a fixed
 * order of create, write, close, reopen and remove, each step resting on the state the one before
 * it left.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "TestFiles.h"
#include "Win32JournalStore.h"

// The journal's files on Windows: what they open, what they lock, what they
// tell.
namespace {

// Whether a writer's lock holds the file, asked through a handle of its own.
bool LockedByAWriter(const std::string& path) {
    // Sharing must include FILE_SHARE_WRITE: the writer has the file open for writing, and without
    // it this open would fail and a locked journal would count as unlocked.
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED from{};
    // Without LOCKFILE_EXCLUSIVE_LOCK this asks for a shared lock, which only another handle's
    // exclusive lock blocks. GetLastError is read straight after the failed call, so that a
    // failure of another kind does not count as a lock.
    const bool locked = !::LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from) &&
                        ::GetLastError() == ERROR_LOCK_VIOLATION;
    if (!locked) {
        OVERLAPPED again{};
        ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &again);
    }
    ::CloseHandle(file);
    return locked;
}

TEST(Win32JournalFile, OpensOnlyAFileOnDisk) {
    TempDirectory dir;
    MakeDirectory(dir / "sub");
    const std::string pipe = "\\\\.\\pipe\\kadrix-journal-" + std::to_string(::GetCurrentProcessId());
    Win32JournalStore store(dir / "state");
    using Open = std::unique_ptr<IJournalFile> (Win32JournalStore::*)(const std::string&);
    const struct {
        const char* how;
        Open open;
    } opens[] = {{"read", &Win32JournalStore::OpenToRead},
                 {"append", &Win32JournalStore::OpenToAppend},
                 {"write", &Win32JournalStore::OpenToWrite}};
    for (const auto& o : opens) {
        for (const std::string& refused : {std::string("NUL"), std::string("CON"), dir / "sub", pipe}) {
            // A pipe with an instance waiting for each open, so that opening it succeeds.
            const HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                                     PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
            // Without a pipe to connect to, a null result would prove nothing, so the test stops
            // here.
            ASSERT_NE(server, INVALID_HANDLE_VALUE);
            EXPECT_EQ((store.*o.open)(refused), nullptr) << o.how << " " << refused;
            ::CloseHandle(server);
        }
    }
}

TEST(Win32JournalFile, WritesAnewOnlyANewFileAnEmptyOneOrAJournalAndThenAsText) {
    TempDirectory dir;
    // The length is given because the bytes hold a NUL: taken as a C string, they would end after
    // four.
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    // run.log has the header only on its second line and magic-alone lacks the version, so neither
    // passes for a journal. old.journal holds 145 bytes and the new text 21, so a writer that did
    // not truncate would leave a tail for the comparison to find.
    const struct {
        const char* name;
        std::optional<std::string> before;  // none: no such file
        bool written;
    } cases[] = {
        {"run.log", std::string("SCAN STARTED\r\nKADRIX-JOURNAL\t1\r\n"), false},
        {"b.jpg", jpeg, false},
        {"magic-alone", std::string("KADRIX-JOURNAL"), false},
        {"old.journal", std::string("KADRIX-JOURNAL\t1\r\nSTART\t2026-12-18 09:05:07\r\n") + std::string(100, 'x'),
         true},
        {"empty", std::string(), true},
        {"new.journal", std::nullopt, true},
    };
    Win32JournalStore store(dir / "state");
    for (const auto& c : cases) {
        if (c.before) WriteFile(dir / c.name, *c.before);
        std::unique_ptr<IJournalFile> file = store.OpenToWrite(dir / c.name);
        EXPECT_EQ(file != nullptr, c.written) << c.name;
        if (file != nullptr) {
            EXPECT_TRUE(file->Write("KADRIX-JOURNAL\t2\nX\n"));
            EXPECT_TRUE(file->Close());
        }
        EXPECT_EQ(ReadFile(dir / c.name), c.written ? "KADRIX-JOURNAL\t2\r\nX\r\n" : *c.before) << c.name;
    }
}

TEST(Win32JournalFile, AWriterLocksItsJournalForAsLongAsItIsOpen) {
    TempDirectory dir;
    Win32JournalStore store(dir / "state");
    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> running = store.Create("a.journal", path, taken);
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(running->Write("KADRIX-JOURNAL\t1\n"));

    // Two handles of one process: the lock tells them apart.
    EXPECT_TRUE(LockedByAWriter(path));
    std::unique_ptr<IJournalFile> reader = store.OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->InUse());
    EXPECT_TRUE(reader->InUse());  // asking took no lock of its own
    EXPECT_FALSE(running->InUse());
    EXPECT_EQ(store.OpenToWrite(path), nullptr);
    EXPECT_EQ(store.OpenToAppend(path), nullptr);
    // An open journal is not removed; once closed it is, by its path.
    EXPECT_FALSE(store.RemovePath(path));

    ASSERT_TRUE(running->Close());
    EXPECT_FALSE(reader->InUse());
    EXPECT_FALSE(LockedByAWriter(path));
    EXPECT_EQ(ReadFile(path), "KADRIX-JOURNAL\t1\r\n");
    for (const bool append : {true, false}) {
        std::unique_ptr<IJournalFile> writer = append ? store.OpenToAppend(path) : store.OpenToWrite(path);
        ASSERT_NE(writer, nullptr) << append;
        EXPECT_TRUE(LockedByAWriter(path)) << append;
        EXPECT_TRUE(reader->InUse()) << append;
        // The writer goes without a Close here, so its destructor alone must release the lock.
        writer.reset();
        EXPECT_FALSE(reader->InUse()) << append;
    }
    FileIdentity identity;
    EXPECT_FALSE(reader->Identify(identity));
    ASSERT_TRUE(reader->Close());
    EXPECT_TRUE(store.RemovePath(path));
    EXPECT_TRUE(store.Names().empty());
}

}  // namespace
