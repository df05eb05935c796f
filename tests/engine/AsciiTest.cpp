#include <gtest/gtest.h>

#include <cctype>

#include "Ascii.h"

// The engine's byte classes against the C library's in the C locale, on
// every byte value; a byte from 0x80 up is in none of them.
TEST(Ascii, ByteClassesAreTheCLocalesOnEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool ascii = byte < 0x80;
        EXPECT_EQ(IsAsciiBlank(c), ascii && std::isblank(byte) != 0) << byte;
        EXPECT_EQ(IsAsciiSpace(c), ascii && std::isspace(byte) != 0) << byte;
        EXPECT_EQ(IsControlByte(static_cast<unsigned char>(byte)), ascii && byte != 0 && std::iscntrl(byte) != 0)
            << byte;
    }
}
