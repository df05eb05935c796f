#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JournalKeeping.h"
#include "JournalStore.h"

// How an open went; one that waited was ended.
enum class Opening { Opened, Refused, Waited };

// What every platform's journal store does, written once and run against
// each on real files. Platform is the platform's fixture, a testing::Test
// that gives:
//
//   std::unique_ptr<IJournalStore> MakeStore(const std::string& directory);
//   // A path in the test's own directory; '/' between its levels.
//   std::string Path(const std::string& relative) const;
//   void WriteBytes(const std::string& path, const std::string& bytes);
//   std::string ReadBytes(const std::string& path);
//   // Whether a writer's lock holds the file, asked as another process would.
//   bool LockedByAWriter(const std::string& path);
//   // Text as the platform's journal files hold it.
//   static std::string AsText(const std::string& text);
//   // Paths of what is no regular file (a directory, a device, a pipe).
//   std::vector<std::string> NoRegularFiles();
//   // How this open went, were it to wait.
//   Opening Try(const std::function<bool()>& open);
template <class Platform>
class JournalStoreContract : public Platform {};

TYPED_TEST_SUITE_P(JournalStoreContract);

TYPED_TEST_P(JournalStoreContract, MakesItsDirectoryAndEachFileInItOnce) {
    const std::string directory = this->Path("state/kadrix/journal");
    const std::unique_ptr<IJournalStore> store = this->MakeStore(directory);
    EXPECT_EQ(store->Directory(), directory);
    EXPECT_TRUE(store->Names().empty());

    std::string path;
    bool taken = true;
    std::unique_ptr<IJournalFile> file = store->Create("a.journal", path, taken);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(taken);
    EXPECT_EQ(path, this->Path("state/kadrix/journal/a.journal"));
    EXPECT_EQ(store->PathOf("a.journal"), path);
    EXPECT_TRUE(file->Write("line\n"));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(this->ReadBytes(path), TypeParam::AsText("line\n"));

    EXPECT_EQ(store->Create("a.journal", path, taken), nullptr);
    EXPECT_TRUE(taken);
    EXPECT_EQ(this->ReadBytes(path), TypeParam::AsText("line\n"));
    EXPECT_EQ(store->Names(), std::vector<std::string>{"a.journal"});
    EXPECT_TRUE(store->Remove("a.journal"));
    EXPECT_TRUE(store->Names().empty());

    // A directory that cannot be made: nothing is taken, nothing made.
    this->WriteBytes(this->Path("blocked"), "");
    const std::unique_ptr<IJournalStore> blocked = this->MakeStore(this->Path("blocked/journal"));
    EXPECT_EQ(blocked->Create("a.journal", path, taken), nullptr);
    EXPECT_FALSE(taken);
}

TYPED_TEST_P(JournalStoreContract, OpensOnlyARegularFileAndNeverWaits) {
    const std::unique_ptr<IJournalStore> store = this->MakeStore(this->Path("state"));
    using Open = std::function<std::unique_ptr<IJournalFile>(IJournalStore&, const std::string&)>;
    const struct {
        const char* how;
        Open open;
    } opens[] = {{"read", &IJournalStore::OpenToRead},
                 {"write", &IJournalStore::OpenToWrite},
                 {"undo", [](IJournalStore& s, const std::string& path) {
                      bool inUse = false;
                      return s.OpenToUndo(path, inUse);
                  }}};
    const std::vector<std::string> refused = this->NoRegularFiles();
    for (const auto& o : opens) {
        for (const std::string& path : refused) {
            const Opening opening = this->Try([&] { return o.open(*store, path) != nullptr; });
            EXPECT_EQ(opening, Opening::Refused)
                << o.how << " " << path << (opening == Opening::Waited ? ": waited" : ": opened");
        }
    }
}

TYPED_TEST_P(JournalStoreContract, WritesAnewOnlyANewFileAnEmptyOneOrAJournalAndThenAsText) {
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    const std::string journal = TypeParam::AsText("KADRIX-JOURNAL\t1\nSTART\t2026-12-18 09:05:07\n");
    const struct {
        const char* name;
        std::optional<std::string> before;  // none: no such file
        bool written;
    } cases[] = {
        {"run.log", TypeParam::AsText("SCAN STARTED\nKADRIX-JOURNAL\t1\n"), false},
        {"b.jpg", jpeg, false},
        {"magic-alone", std::string("KADRIX-JOURNAL"), false},
        {"magic-longer", TypeParam::AsText("KADRIX-JOURNALS\t1\n"), false},
        {"old.journal", journal, true},
        {"long.journal", journal + std::string(100, 'x'), true},
        {"version-2.journal", TypeParam::AsText("KADRIX-JOURNAL\t2\n") + std::string(200, 'x'), true},
        {"empty", std::string(), true},
        {"new.journal", std::nullopt, true},
    };
    const std::unique_ptr<IJournalStore> store = this->MakeStore(this->Path("state"));
    const std::string text = "KADRIX-JOURNAL\t2\nX\n";
    for (const auto& c : cases) {
        const std::string path = this->Path(c.name);
        if (c.before) this->WriteBytes(path, *c.before);
        std::unique_ptr<IJournalFile> file = store->OpenToWrite(path);
        EXPECT_EQ(file != nullptr, c.written) << c.name;
        if (file != nullptr) {
            EXPECT_TRUE(file->Write(text));
            EXPECT_TRUE(file->Close());
        }
        EXPECT_EQ(this->ReadBytes(path), c.written ? TypeParam::AsText(text) : *c.before) << c.name;
    }
}

TYPED_TEST_P(JournalStoreContract, AWriterLocksItsJournalForAsLongAsItIsOpen) {
    const std::unique_ptr<IJournalStore> store = this->MakeStore(this->Path("state"));
    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> running = store->Create("a.journal", path, taken);
    ASSERT_NE(running, nullptr);
    const std::string header = "KADRIX-JOURNAL\t1\n";
    ASSERT_TRUE(running->Write(header));

    // Two opens of one file in one process: the lock tells them apart as it
    // does two processes.
    EXPECT_TRUE(this->LockedByAWriter(path));
    std::unique_ptr<IJournalFile> reader = store->OpenToRead(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->InUse());
    EXPECT_TRUE(reader->InUse());  // asking took no lock of its own
    EXPECT_FALSE(running->InUse());
    // No other writer comes in, nor an undo, and the journal stays as it is.
    EXPECT_EQ(store->OpenToWrite(path), nullptr);
    bool inUse = false;
    EXPECT_EQ(store->OpenToUndo(path, inUse), nullptr);
    EXPECT_TRUE(inUse);

    ASSERT_TRUE(running->Close());
    EXPECT_EQ(this->ReadBytes(path), TypeParam::AsText(header));
    EXPECT_FALSE(reader->InUse());
    EXPECT_FALSE(this->LockedByAWriter(path));
    // An undo and writing anew lock it too, and a reader's asking left no
    // lock behind.
    for (const bool undo : {true, false}) {
        std::unique_ptr<IJournalFile> writer = undo ? store->OpenToUndo(path, inUse) : store->OpenToWrite(path);
        ASSERT_NE(writer, nullptr) << undo;
        EXPECT_TRUE(this->LockedByAWriter(path)) << undo;
        EXPECT_TRUE(reader->InUse()) << undo;
        writer.reset();
        EXPECT_FALSE(reader->InUse()) << undo;
    }

    // Closed, it is removed by its path, once.
    ASSERT_TRUE(reader->Close());
    EXPECT_TRUE(store->RemovePath(path));
    EXPECT_TRUE(store->Names().empty());
    EXPECT_FALSE(store->RemovePath(path));
}

TYPED_TEST_P(JournalStoreContract, AnUndoReadsItsJournalAppendsToItAndHoldsItFromOthersUntilClosed) {
    const std::unique_ptr<IJournalStore> store = this->MakeStore(this->Path("state"));
    // A journal that is not there is not made.
    const std::string missing = this->Path("missing.journal");
    bool inUse = true;
    EXPECT_EQ(store->OpenToUndo(missing, inUse), nullptr);
    EXPECT_FALSE(inUse);
    EXPECT_EQ(store->OpenToRead(missing), nullptr);

    std::string path;
    bool taken = false;
    std::unique_ptr<IJournalFile> run = store->Create("a.journal", path, taken);
    ASSERT_NE(run, nullptr);
    const std::string journal = "KADRIX-JOURNAL\t3\nRENAME\t1:2:3:4\ta.jpg\tX00001.jpg\n";
    ASSERT_TRUE(run->Write(journal));
    // A run that still goes keeps it from every undo.
    EXPECT_EQ(store->OpenToUndo(path, inUse), nullptr);
    EXPECT_TRUE(inUse);
    ASSERT_TRUE(run->Close());

    std::unique_ptr<IJournalFile> undo = store->OpenToUndo(path, inUse);
    ASSERT_NE(undo, nullptr);
    std::string read(256, '\0');
    const long long got = undo->Read(&read[0], read.size());
    ASSERT_GE(got, 0);
    read.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(read, TypeParam::AsText(journal));
    // A second undo finds it held, as a run does.
    EXPECT_TRUE(this->LockedByAWriter(path));
    EXPECT_EQ(store->OpenToUndo(path, inUse), nullptr);
    EXPECT_TRUE(inUse);
    EXPECT_EQ(store->OpenToWrite(path), nullptr);
    EXPECT_TRUE(undo->Write("UNDONE\n"));
    ASSERT_TRUE(undo->Close());
    EXPECT_FALSE(this->LockedByAWriter(path));
    EXPECT_EQ(this->ReadBytes(path), TypeParam::AsText(journal + "UNDONE\n"));
}

TYPED_TEST_P(JournalStoreContract, AJournalWhoseRunStillGoesOutlivesTwentyLaterRuns) {
    const std::unique_ptr<IJournalStore> store = this->MakeStore(this->Path("state"));
    std::string longRun;
    std::unique_ptr<IJournalFile> running = CreateJournalFile(*store, {2026, 12, 18, 9, 0, 0}, longRun);
    ASSERT_NE(running, nullptr);
    for (int minute = 1; minute <= 20; ++minute) {
        std::string path;
        ASSERT_NE(CreateJournalFile(*store, {2026, 12, 18, 9, minute, 0}, path), nullptr);
    }
    std::vector<std::string> journals = JournalsLatestFirst(*store);
    EXPECT_EQ(journals.size(), kJournalsKept + 1);
    EXPECT_EQ(journals.back(), longRun);

    // Once it has ended it is the oldest, and the next run's pruning takes it.
    ASSERT_TRUE(running->Close());
    std::string path;
    ASSERT_NE(CreateJournalFile(*store, {2026, 12, 18, 9, 21, 0}, path), nullptr);
    journals = JournalsLatestFirst(*store);
    EXPECT_EQ(journals.size(), kJournalsKept);
    EXPECT_EQ(std::count(journals.begin(), journals.end(), longRun), 0);
}

REGISTER_TYPED_TEST_SUITE_P(JournalStoreContract, MakesItsDirectoryAndEachFileInItOnce,
                            OpensOnlyARegularFileAndNeverWaits,
                            WritesAnewOnlyANewFileAnEmptyOneOrAJournalAndThenAsText,
                            AWriterLocksItsJournalForAsLongAsItIsOpen,
                            AnUndoReadsItsJournalAppendsToItAndHoldsItFromOthersUntilClosed,
                            AJournalWhoseRunStillGoesOutlivesTwentyLaterRuns);
