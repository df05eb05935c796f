#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "NameOrder.h"

namespace {

struct NamePair {
    const char* first;  // comes before
    const char* second;
};

// Pairs of names, each as the order by name has them; the keys are the
// memory file system's (a to z upper-cased, as its Windows rules compare).
const NamePair kNamePairs[] = {
    {"IMG_1.jpg", "IMG_2.jpg"},
    {"IMG_2.jpg", "IMG_10.jpg"},       // numbers by their value
    {"img_9.jpg", "IMG_10.jpg"},       // letters without regard to case
    {"a.jpg", "B.jpg"},
    {"x9y", "x10"},                    // the number decides before what follows
    {"a1b", "a01c"},                   // leading zeros count for nothing then
    {"IMG_01.jpg", "IMG_1.jpg"},       // a tie: more leading zeros first
    {"IMG_007.jpg", "IMG_07.jpg"},
    {"IMG_1.jpg", "img_1.jpg"},        // a tie of keys: by the names' bytes
    {"a", "a1"},                       // a beginning first
    {"a1", "a1a"},
    {"file.jpg", "file1.jpg"},         // a number sorts where its digits would:
    {"a 10", "a-2"},                   //   after the space and '-' ...
    {"9.jpg", "a.jpg"},                //   ... and before the letters
    {"Z.jpg", "_.jpg"},
    {"v2.9a", "v2.10"},                // each run of digits on its own: 2.10 is not 2.1
    {"99999999999999999999998", "99999999999999999999999"},  // longer than any integer
    {"9999999999999999999999", "00010000000000000000000000"},
    {"0", "00"},
    {"IMG_0.jpg", "IMG_00001.jpg"},
};

std::string Key(const IFileSystem& fs, std::string_view name) {
    std::string key;
    fs.OrderKey(name, key);
    return key;
}

// The order is total: each pair one way, each name equal only to itself.
TEST(NameOrder, ComparesNamesAsFileManagersSortThem) {
    const MemoryFileSystem fs;
    for (const NamePair& pair : kNamePairs) {
        SCOPED_TRACE(std::string(pair.first) + " < " + pair.second);
        const std::string a = Key(fs, pair.first);
        const std::string b = Key(fs, pair.second);
        EXPECT_LT(CompareForNameOrder(a, pair.first, b, pair.second), 0);
        EXPECT_GT(CompareForNameOrder(b, pair.second, a, pair.first), 0);
        EXPECT_EQ(CompareForNameOrder(a, pair.first, a, pair.first), 0);
    }
}

class NameOrderRun : public EngineTest {};

// The run numbers by name, whatever the listing's order, and reads no file
// for it; as listed keeps the listing's order.
TEST_F(NameOrderRun, NumbersTheFilesByNameAndReadsNoFile) {
    AddFiles("C:\\F", {"IMG_10.jpg", "IMG_9.jpg", "notes.txt", "img_1.jpg", "IMG_02.gif", "IMG_002.jpg", "a.bmp"});
    settings.m_bSimulate = 1;
    for (const auto& [order, numbered] :
         {std::pair{kOrderByName, Names{"a.bmp", "img_1.jpg", "IMG_02.gif", "IMG_002.jpg", "IMG_9.jpg", "IMG_10.jpg"}},
          std::pair{kOrderListed, Names{"IMG_10.jpg", "IMG_9.jpg", "img_1.jpg", "IMG_02.gif", "IMG_002.jpg", "a.bmp"}}}) {
        SCOPED_TRACE(order);
        settings.m_nOrder = order;
        host = ScriptedHost();
        Run();
        Names got;
        for (const std::string& line : ResultLines()) got.push_back(line.substr(15, line.find(" -> ") - 15));
        EXPECT_EQ(got, numbered);
    }
    EXPECT_EQ(fs.openToReadCalls, 0);
    EXPECT_EQ(fs.lastWriteCalls, 0);
}

}  // namespace
