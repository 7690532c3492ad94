/*
 * Hashes a byte stream in 32-byte stripes spread over four 64-bit lanes. Any tail shorter than a
 * stripe is kept in FBuffer between Add calls, so the result does not depend on how the input is
 * split across calls. Digest is const: it folds the lanes, the total length and the buffered tail
 * into a copy, so more Add calls may follow. HashOf hashes one buffer in a single call, and HexOf
 * prints a value as fixed-width hexadecimal.
 */
#include "portable/Hash64.h"

#include <cstring>

namespace {

constexpr std::uint64_t P1 = 11400714785074694791ull;
constexpr std::uint64_t P2 = 14029467366897019727ull;
constexpr std::uint64_t P3 = 1609587929392839161ull;
constexpr std::uint64_t P4 = 9650029242287828579ull;
constexpr std::uint64_t P5 = 2870177450012600261ull;

// Callers here pass only 1 to 31; a count of 0 would shift by 64, which C++ leaves undefined.
std::uint64_t Rotl(std::uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

// memcpy lets the 8 bytes be read from any alignment, which a pointer cast would not.
std::uint64_t Load64(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // x86-64 and every target the runtime is built for are little-endian
}

std::uint32_t Load32(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input)
{
    acc += input * P2;
    acc = Rotl(acc, 31);
    return acc * P1;
}

std::uint64_t MergeRound(std::uint64_t acc, std::uint64_t lane)
{
    acc ^= Round(0, lane);
    return acc * P1 + P4;
}

// Consumes exactly 32 bytes, 8 per lane in order, so p must have 32 readable bytes.
void Stripe(std::uint64_t* lanes, const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        lanes[i] = Round(lanes[i], Load64(p + 8 * i));
}

}  // namespace

void Hash64::Add(const void* data, std::size_t size)
{
    auto p = static_cast<const unsigned char*>(data);
    FTotal += size;
    // A partly filled buffer is topped up first so stripes stay aligned to the stream offset. For
    // example, Add of 20 bytes then 20 more buffers 20, then takes 12 to stripe and buffers the
    // last 8.
    if (FBuffered > 0) {
        const std::size_t take = std::min(size, sizeof FBuffer - FBuffered);
        std::memcpy(FBuffer + FBuffered, p, take);
        FBuffered += take;
        p += take;
        size -= take;
        if (FBuffered < sizeof FBuffer)
            return;
        Stripe(FLanes, FBuffer);
        FBuffered = 0;
    }
    for (; size >= 32; p += 32, size -= 32)
        Stripe(FLanes, p);
    // Fewer than 32 bytes remain here, and possibly none.
    std::memcpy(FBuffer, p, size);
    FBuffered = size;
}

std::uint64_t Hash64::Digest() const
{
    std::uint64_t h;
    // The total length, not the buffer, decides: only a stream that filled at least one stripe has
    // lanes worth merging.
    if (FTotal >= 32) {
        h = Rotl(FLanes[0], 1) + Rotl(FLanes[1], 7) + Rotl(FLanes[2], 12) + Rotl(FLanes[3], 18);
        for (std::uint64_t lane : FLanes)
            h = MergeRound(h, lane);
    } else {
        h = FLanes[2] + P5;  // lane 2 still holds the seed
    }
    h += FTotal;
    const unsigned char* p = FBuffer;
    std::size_t left = FBuffered;
    // The tail is at most 31 bytes, taken as whole 8-byte words, then at most one 4-byte word,
    // then single bytes.
    for (; left >= 8; p += 8, left -= 8)
        h = Rotl(h ^ Round(0, Load64(p)), 27) * P1 + P4;
    if (left >= 4) {
        h = Rotl(h ^ (std::uint64_t(Load32(p)) * P1), 23) * P2 + P3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        h = Rotl(h ^ (*p * P5), 11) * P1;
    // These final shifts and multiplies spread every input bit over the whole result.
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

std::uint64_t HashOf(std::string_view bytes)
{
    Hash64 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Digest();
}

std::string HexOf(std::uint64_t value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    // Fills from the right, one nibble per digit, so 255 gives fifteen '0' then 'f' at index 14
    // and 'f' at 15.
    for (int i = 15; i >= 0; --i, value >>= 4)
        hex[i] = Digits[value & 0xf];
    return hex;
}
