/*
 * Checks the code page 1252 conversions: every one of the 256 bytes survives a trip through UTF-8,
 * each listed UTF-8 input the code page cannot hold gives nullopt, and Cp1252Lower lowers
 * capitals, the high-byte ones included.
 */
#include "book/CodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string text = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(Utf8ToCp1252(text), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\x9F\xE9"), "\u20AC\u0178\u00E9");
}

TEST(CodePage1252, TextItCannotHoldIsRefused)
{
    for (const char* text : {"\u65E5", "caf\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_EQ(Utf8ToCp1252(text), std::nullopt) << text;
}

TEST(CodePage1252, SmallLettersAsFileNamesCompare)
{
    EXPECT_EQ(Cp1252Lower("COVER \xC9\xD7\xDE\x8A\x8C\x8E\x9F\xDF"), "cover \xE9\xD7\xFE\x9A\x9C\x9E\xFF\xDF");
}
