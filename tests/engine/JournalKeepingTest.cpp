#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "FlatJournalStore.h"
#include "JournalKeeping.h"
#include "JournalNames.h"

// How journals are named, found the latest first and pruned.
namespace {

// The runs whose journals the store holds, the latest first: each journal
// holds its run's number.
std::vector<std::string> RunsLatestFirst(IJournalStore& store) {
    std::vector<std::string> runs;
    for (const std::string& path : JournalsLatestFirst(store)) {
        std::unique_ptr<IJournalFile> file = store.OpenToRead(path);
        char text[16];
        const long long got = file != nullptr ? file->Read(text, sizeof text) : -1;
        runs.push_back(got >= 0 ? std::string(text, static_cast<std::size_t>(got)) : "unreadable");
    }
    return runs;
}

// Runs start so fast that pruning frees names of their own time: a later run
// must never take one of them, sort as the oldest and be pruned next.
TEST(JournalKeeping, OfManyRunsInOneSecondOrOneMillisecondTheLatestTwentyStayTheLatestFirst) {
    const struct {
        const char* within;
        int millisecondsApart;
    } cases[] = {{"one millisecond", 0}, {"one second", 37}};
    for (const auto& c : cases) {
        FlatJournalStore store(std::string("burst-") + std::to_string(c.millisecondsApart));
        FixedClock clock;
        for (int run = 1; run <= 25; ++run) {
            clock.time.millisecond = 100 + (run - 1) * c.millisecondsApart;
            std::string path;
            std::unique_ptr<IJournalFile> file = CreateJournalFile(store, clock.Now(), path);
            ASSERT_NE(file, nullptr) << c.within << ", run " << run;
            ASSERT_TRUE(file->Write(std::to_string(run)));
        }
        std::vector<std::string> expected;
        for (int run = 25; run > 25 - static_cast<int>(kJournalsKept); --run) expected.push_back(std::to_string(run));
        EXPECT_EQ(RunsLatestFirst(store), expected) << c.within;
    }
}

TEST(JournalKeeping, NamesWithoutMillisecondsSortAsTheSecondsStartAndANewRunGoesOnAfterTheHighest) {
    FlatJournalStore store("older-names");
    for (const char* name : {"2026-12-18_09-05-07.journal", "2026-12-18_09-05-07_2.journal",
                             "2026-12-18_09-05-06.999.journal", "2026-12-18_09-05-07.001.journal",
                             "2026-12-18_09-05-07.001_3.journal", "2026-12-18_09-05-08.journal"}) {
        store.AddFile(name);
    }
    // Not journals: the millisecond has three digits.
    for (const char* other : {"2026-12-18_09-05-07.12.journal", "2026-12-18_09-05-07.1234.journal",
                              "2026-12-18_09-05-07.journal.000", "2026-12-18_09-05-07_2.000.journal"}) {
        store.AddFile(other);
    }

    // A run in the first millisecond of the second that older names count in;
    // one more in a millisecond whose second journal is gone.
    LocalTime started{2026, 12, 18, 9, 5, 7};
    std::string first;
    ASSERT_NE(CreateJournalFile(store, started, first), nullptr);
    started.millisecond = 1;
    std::string second;
    ASSERT_NE(CreateJournalFile(store, started, second), nullptr);
    EXPECT_EQ(first, store.PathOf("2026-12-18_09-05-07.000_3.journal"));
    EXPECT_EQ(second, store.PathOf("2026-12-18_09-05-07.001_4.journal"));

    const std::vector<std::string> expected = {
        store.PathOf("2026-12-18_09-05-08.journal"),       store.PathOf("2026-12-18_09-05-07.001_4.journal"),
        store.PathOf("2026-12-18_09-05-07.001_3.journal"), store.PathOf("2026-12-18_09-05-07.001.journal"),
        store.PathOf("2026-12-18_09-05-07.000_3.journal"), store.PathOf("2026-12-18_09-05-07_2.journal"),
        store.PathOf("2026-12-18_09-05-07.journal"),       store.PathOf("2026-12-18_09-05-06.999.journal"),
    };
    EXPECT_EQ(JournalsLatestFirst(store), expected);
}

TEST(JournalKeeping, AJournalWhoseRunStillGoesIsNotPruned) {
    FlatJournalStore store("still-going");
    for (int day = 1; day <= 20; ++day) store.AddFile(JournalFileName({2026, 11, day, 12, 0, 0}, 1));
    const std::string oldest = JournalFileName({2026, 11, 1, 12, 0, 0}, 1);
    store.running.insert(store.PathOf(oldest));
    std::string path;
    ASSERT_NE(CreateJournalFile(store, {2026, 12, 18, 9, 5, 7}, path), nullptr);
    EXPECT_EQ(store.Files().count(oldest), 1u);
    EXPECT_EQ(JournalsLatestFirst(store).size(), kJournalsKept + 1);

    store.running.clear();
    ASSERT_NE(CreateJournalFile(store, {2026, 12, 18, 9, 5, 8}, path), nullptr);
    EXPECT_EQ(store.Files().count(oldest), 0u);
    EXPECT_EQ(JournalsLatestFirst(store).size(), kJournalsKept);
}

}  // namespace
