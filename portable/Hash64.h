#pragma once
// XXH64, the 64-bit hash of the runtime's files. It is fast enough to check
// every file of the unpacked runtime before each start; trust against other
// users comes from ownership and permissions, the hash finds changed files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Hash64 {
public:
    void Add(const void* data, std::size_t size);
    [[nodiscard]] std::uint64_t Digest() const;

private:
    std::uint64_t FLanes[4] = {0x60ea27eeadc0b5d6ull, 0xc2b2ae3d27d4eb4full, 0ull, 0x61c8864e7a143579ull};
    unsigned char FBuffer[32] = {};
    std::size_t FBuffered = 0;
    std::uint64_t FTotal = 0;
};

std::uint64_t HashOf(std::string_view bytes);

// 16 lower-case hexadecimal digits.
std::string HexOf(std::uint64_t value);
