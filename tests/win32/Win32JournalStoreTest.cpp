#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EnvironmentScope.h"
#include "JournalStoreContract.h"
#include "TestFiles.h"
#include "Win32JournalStore.h"

// The journal store on Windows: the contract every store keeps, and where
// the user's journals lie, under any name, and what an open journal keeps.
namespace {

// The contract's fixture: real files in a temporary directory.
class Win32StorePlatform : public testing::Test {
protected:
    std::unique_ptr<IJournalStore> MakeStore(const std::string& directory) {
        return std::make_unique<Win32JournalStore>(directory);
    }
    std::string Path(std::string relative) const {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return m_dir / relative;
    }
    void WriteBytes(const std::string& path, const std::string& bytes) { WriteFile(path, bytes); }
    std::string ReadBytes(const std::string& path) { return ReadFile(path); }
    // Asked through a handle of its own.
    bool LockedByAWriter(const std::string& path) {
        const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        OVERLAPPED from{};
        const bool locked = !::LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from) &&
                            ::GetLastError() == ERROR_LOCK_VIOLATION;
        if (!locked) {
            OVERLAPPED again{};
            ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &again);
        }
        ::CloseHandle(file);
        return locked;
    }
    // Journals are written in text mode: CR LF.
    static std::string AsText(const std::string& text) {
        std::string lines;
        for (const char c : text) {
            if (c == '\n') lines.push_back('\r');
            lines.push_back(c);
        }
        return lines;
    }
    std::vector<std::string> NoRegularFiles() {
        MakeDirectory(Path("sub"));
        return {"NUL", "CON", Path("sub"), PipeName()};
    }
    // A pipe with an instance waiting for the open, so that opening it succeeds.
    Opening Try(const std::function<bool()>& open) {
        const HANDLE server = ::CreateNamedPipeA(PipeName().c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                                 PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
        EXPECT_NE(server, INVALID_HANDLE_VALUE);
        const bool opened = open();
        ::CloseHandle(server);
        return opened ? Opening::Opened : Opening::Refused;
    }

private:
    static std::string PipeName() {
        return "\\\\.\\pipe\\kadrix-journal-" + std::to_string(::GetCurrentProcessId());
    }

    TempDirectory m_dir;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, JournalStoreContract, Win32StorePlatform);

TEST(Win32JournalStore, LiesInTheLocalApplicationDataAndComparesNamesWithoutCase) {
    TempDirectory dir;
    EnvironmentScope scope("LOCALAPPDATA", dir.Path());
    Win32JournalStore store;
    EXPECT_EQ(store.Directory(), dir / "Kadrix\\journal");
    std::string path;
    bool taken = true;
    std::unique_ptr<IJournalFile> file = store.Create("a.journal", path, taken);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(taken);
    EXPECT_EQ(path, dir / "Kadrix\\journal\\a.journal");
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(store.Create("A.JOURNAL", path, taken), nullptr);
    EXPECT_TRUE(taken);
    EXPECT_EQ(store.Names(), std::vector<std::string>{"a.journal"});

    // Without LOCALAPPDATA the shell's folder stands in.
    ::SetEnvironmentVariableA("LOCALAPPDATA", nullptr);
    const std::string fallback = Win32JournalStore::UserDirectory();
    EXPECT_GT(fallback.size(), std::string("\\Kadrix\\journal").size());
    EXPECT_EQ(fallback.substr(fallback.size() - 15), "\\Kadrix\\journal");
}

// A user's folder whose name no code page holds: the store is made, listed
// and written there.
TEST(Win32JournalStore, WorksInAFolderOfAnyName) {
    TempDirectory dir;
    const std::string home = dir / "\xC5\x81ukasz \xE5\x86\x99\xE7\x9C\x9F";  // Łukasz 写真
    MakeDirectory(home);
    EnvironmentScope scope("LOCALAPPDATA", home);
    Win32JournalStore store;
    EXPECT_EQ(store.Directory(), home + "\\Kadrix\\journal");
    std::string path;
    bool taken = true;
    std::unique_ptr<IJournalFile> file = store.Create("\xC4\x8C.journal", path, taken);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("line\n"));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(ReadFile(path), "line\r\n");
    EXPECT_EQ(store.Names(), std::vector<std::string>{"\xC4\x8C.journal"});
    std::unique_ptr<IJournalFile> reader = store.OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    char bytes[16];
    EXPECT_EQ(reader->Read(bytes, sizeof bytes), 6);
    reader->Close();
    EXPECT_TRUE(store.Remove("\xC4\x8C.journal"));
    EXPECT_TRUE(store.Names().empty());
}

// Windows removes no open file; and a journal file tells no identity here,
// where one open cannot be renamed anyway.
TEST(Win32JournalStore, AnOpenJournalIsNotRemovedAndTellsNoIdentity) {
    TempDirectory dir;
    Win32JournalStore store(dir / "state");
    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> running = store.Create("a.journal", path, taken);
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(store.RemovePath(path));
    std::unique_ptr<IJournalFile> reader = store.OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    FileIdentity identity;
    EXPECT_FALSE(running->Identify(identity));
    EXPECT_FALSE(reader->Identify(identity));
    ASSERT_TRUE(running->Close());
    ASSERT_TRUE(reader->Close());
    EXPECT_TRUE(store.RemovePath(path));
}

}  // namespace
