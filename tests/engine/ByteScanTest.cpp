#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ByteScan.h"

namespace {

// Each scan's Find against the byte loop over Matches.
using Scans = testing::Types<ByteScan<1, '/'>, ByteScan<1, '\\', '/', ':'>, ByteScan<0x20, 0x7F>,
                             ByteScan<0x20, 0x7F, '%'>, ByteScan<0, ':'>, ByteScan<0x80>>;

template <class Scan>
class ByteScanTest : public testing::Test {
protected:
    static std::size_t FindOneByOne(std::string_view text) {
        std::size_t at = 0;
        while (at < text.size() && !Scan::Matches(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }
};

TYPED_TEST_SUITE(ByteScanTest, Scans);

// Every byte value at every place of texts up to two words and a half, on a
// filler of plain letters and one of high bytes, which a word test must not
// take for low ones.
TYPED_TEST(ByteScanTest, FindsTheFirstByteOfTheSetWhereverItStands) {
    for (const char filler : {'a', '\xFF'}) {
        for (std::size_t length = 0; length < 21; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (int value = 0; value < 256; ++value) {
                    std::string text(length, filler);
                    text[at] = static_cast<char>(value);
                    ASSERT_EQ(TypeParam::Find(text), this->FindOneByOne(text))
                        << "byte " << value << " at " << at << " of " << length;
                }
            }
        }
    }
}

// Several bytes of the set, or near it, anywhere: the first one counts, and
// a byte just above the range borrowed from is still no match.
TYPED_TEST(ByteScanTest, FindsTheFirstOfSeveralInRandomTexts) {
    std::mt19937 random(20261219);
    const std::string near = std::string("\x00\x01\x1F\x20\x21\x7E\x7F\x80\x81\xFF/\\:%.a", 16);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 40, 'x');
        for (char& c : text) {
            if (random() % 4 == 0) c = near[random() % near.size()];
        }
        ASSERT_EQ(TypeParam::Find(text), this->FindOneByOne(text)) << testing::PrintToString(text);
    }
}

TEST(ByteScanSetTest, MatchesTheRangeAndTheBytesListed) {
    using Scan = ByteScan<0x20, 0x7F, '%'>;
    for (int value = 0; value < 256; ++value) {
        EXPECT_EQ(Scan::Matches(static_cast<unsigned char>(value)), value < 0x20 || value == 0x7F || value == '%');
    }
}

}  // namespace
