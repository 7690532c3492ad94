#include "plan/PlanUtils.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pictures travel through scripts as one line of hexadecimal text, which can run
// to tens of megabytes, so both directions write straight into preallocated
// buffers and decoding works on 16 characters at a time where SSE2 is there.

namespace {

// Two UTF-16 digits per byte value, high digit first in memory.
struct HexPair {
    char16_t Digits[2];
};

constexpr std::array<HexPair, 256> MakeHexPairs()
{
    constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::array<HexPair, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] = HexPair{{Digits[b >> 4], Digits[b & 15]}};
    return table;
}

constexpr std::array<HexPair, 256> HexPairs = MakeHexPairs();

// The reader never validates: a character's value is its code minus 48, less a
// further 7 from 'A' (65) to 127, and only the value mod 256 reaches the byte.
// Codes above 255 are never in 65..127, so their low byte decides alone.
constexpr std::uint8_t CharValue(std::uint16_t code)
{
    int value = code - 48;
    if (code >= 65 && code <= 127)
        value -= 7;
    return static_cast<std::uint8_t>(value & 0xFF);
}

constexpr std::array<std::uint8_t, 256> MakeLowValues()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = CharValue(static_cast<std::uint16_t>(c));
    return table;
}

constexpr std::array<std::uint8_t, 256> LowValues = MakeLowValues();

inline std::uint8_t ValueOf(std::uint16_t code)
{
    return code < 256 ? LowValues[code] : static_cast<std::uint8_t>((code & 0xFF) - 48);
}

inline std::uint8_t DecodePair(std::uint16_t high, std::uint16_t low)
{
    return static_cast<std::uint8_t>((ValueOf(high) << 4) + ValueOf(low));
}

#if defined(__SSE2__)
// Character values of eight UTF-16 codes as 16-bit lanes; only the low byte of
// each lane matters, and 16-bit wrap-around keeps it right for every code.
inline __m128i LaneValues(__m128i codes)
{
    const __m128i values = _mm_sub_epi16(codes, _mm_set1_epi16(48));
    // Codes from 32768 up are negative as signed lanes and fail the first test.
    const __m128i letters
        = _mm_and_si128(_mm_cmpgt_epi16(codes, _mm_set1_epi16(64)), _mm_cmplt_epi16(codes, _mm_set1_epi16(128)));
    return _mm_sub_epi16(values, _mm_and_si128(letters, _mm_set1_epi16(7)));
}

// Eight characters (four pairs) to four 32-bit lanes holding high * 16 + low.
inline __m128i PairSums(const char16_t* in)
{
    const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    return _mm_and_si128(_mm_madd_epi16(LaneValues(codes), _mm_set1_epi32(0x00010010)), _mm_set1_epi32(0xFF));
}

// Sixteen nibbles (0..15, one per byte) to their upper-case digits.
inline __m128i NibbleDigits(__m128i nibbles)
{
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

// Sixteen bytes to 32 UTF-16 digits.
inline void EncodeBlock(const std::uint8_t* in, char16_t* out)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i high = NibbleDigits(_mm_and_si128(_mm_srli_epi16(bytes, 4), lowNibble));
    const __m128i low = NibbleDigits(_mm_and_si128(bytes, lowNibble));
    const __m128i first = _mm_unpacklo_epi8(high, low);  // digits of bytes 0..7, high digit first
    const __m128i second = _mm_unpackhi_epi8(high, low);  // bytes 8..15
    const __m128i zero = _mm_setzero_si128();
    auto* target = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(target, _mm_unpacklo_epi8(first, zero));
    _mm_storeu_si128(target + 1, _mm_unpackhi_epi8(first, zero));
    _mm_storeu_si128(target + 2, _mm_unpacklo_epi8(second, zero));
    _mm_storeu_si128(target + 3, _mm_unpackhi_epi8(second, zero));
}
#endif

}  // namespace

QString StreamToHex(const QByteArray& stream)
{
    const qsizetype count = stream.size();
    if (count == 0)
        return QString();
    QString text(count * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const std::uint8_t*>(stream.constData());
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16, out += 32)
        EncodeBlock(in + i, out);
#endif
    for (; i < count; ++i, out += 2)
        std::memcpy(out, HexPairs[in[i]].Digits, sizeof(HexPair));
    return text;
}

void HexToStream(QStringView text, QByteArray& stream)
{
    const qsizetype count = text.size() / 2;  // an odd last character is ignored
    if (count == 0) {
        stream.clear();
        return;
    }
    stream = QByteArray(count, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    auto* out = reinterpret_cast<std::uint8_t*>(stream.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16, in += 32) {
        const __m128i low = _mm_packs_epi32(PairSums(in), PairSums(in + 8));
        const __m128i high = _mm_packs_epi32(PairSums(in + 16), PairSums(in + 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i, in += 2)
        out[i] = DecodePair(in[0], in[1]);
}
