#include "plan/PlanUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct HexCase {
    const char* Text;
    QByteArray Bytes;
};

TEST(HexStream, DecodesDigitPairs)
{
    const HexCase cases[] = {
        {"000AFF", QByteArray("\x00\x0A\xFF", 3)},
        {"000AF", QByteArray("\x00\x0A", 2)},  // odd last digit ignored
        {"", QByteArray()},
        {"7", QByteArray()},
        {"424D", QByteArray("BM")},
        // Not validated: each character is code - 48, less 7 more from 'A' to 127,
        // and the byte is the sum mod 256. Lower case therefore reads wrong:
        // 'f' is 102 - 55 = 47, 'f','f' gives 47 * 16 + 47 = 799 = 0x31F -> 0x1F.
        {"ff", QByteArray("\x1F", 1)},
        // 'G' is 16, '0' is 0: 16 * 16 = 256 -> 0; ' ' is -16: 0 * 16 - 16 -> 0xF0.
        {"G00 ", QByteArray("\x00\xF0", 2)},
        // DEL (127) is still a "letter": 127 - 55 = 72; 72 * 16 + 72 = 1224 -> 0xC8.
        {"\x7F\x7F", QByteArray("\xC8", 1)},
        // 128 is not: 128 - 48 = 80; 80 * 16 + 80 = 1360 -> 0x50.
        {"\x80\x80", QByteArray("\x50", 1)},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.Text);
        QByteArray stream("leftover");
        HexToStream(QString::fromLatin1(c.Text), stream);
        EXPECT_EQ(stream, c.Bytes);
    }
}

TEST(HexStream, CharactersAboveLatin1FollowTheFormula)
{
    // U+0141 (321): 321 - 48 = 273; with '0' after it: 273 * 16 = 4368 -> 0x10.
    // '0' then U+0141: 0 * 16 + 273 -> 0x11.
    QByteArray stream;
    const QString text = QString(QChar(0x141)) + u'0' + u'0' + QChar(0x141);
    HexToStream(text, stream);
    EXPECT_EQ(stream, QByteArray("\x10\x11", 2));
}

TEST(HexStream, EncodesUpperCaseWithoutSeparators)
{
    EXPECT_EQ(StreamToHex(QByteArray("\x00\x0A\xFF", 3)), u"000AFF");
    EXPECT_EQ(StreamToHex(QByteArray()), u"");
}

// Long enough that the block path and the tail both run, with every byte value
// and an odd length that leaves a tail.
TEST(HexStream, LongStreamsRoundTrip)
{
    QByteArray bytes(4099, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char& b : bytes)
        b = static_cast<char>(random());
    for (int v = 0; v < 256; ++v)
        bytes[v] = static_cast<char>(v);
    const QString text = StreamToHex(bytes);
    ASSERT_EQ(text.size(), bytes.size() * 2);
    EXPECT_EQ(text, QString::fromLatin1(bytes.toHex().toUpper()));
    QByteArray back;
    HexToStream(text, back);
    EXPECT_EQ(back, bytes);
}

// The block path must apply the same formula as the pair path, for any character:
// compare it with a hand-written decoder on text mixing digits, letters, lower
// case, control and non-Latin-1 characters.
TEST(HexStream, BlockPathMatchesFormulaForAnyCharacter)
{
    std::mt19937 random(11);
    QString text(1000, Qt::Uninitialized);
    const char16_t pool[] = {
        u'0', u'9', u'A', u'F', u'a', u'z', u' ', u'@', 64, 65, 127, 128, 255, 256, 0x141, 0x7FFF, 0x8000, 0xFFFF, 0};
    for (QChar& c : text)
        c = QChar(pool[random() % std::size(pool)]);
    QByteArray stream;
    HexToStream(text, stream);
    ASSERT_EQ(stream.size(), 500);
    auto value = [](int code) { return code - 48 - ((code >= 65 && code <= 127) ? 7 : 0); };
    for (int i = 0; i < 500; ++i) {
        const int expected = (value(text[2 * i].unicode()) * 16 + value(text[2 * i + 1].unicode())) & 0xFF;
        ASSERT_EQ(static_cast<std::uint8_t>(stream[i]), expected) << "pair " << i;
    }
}

}  // namespace
