/*
 * Computes the 64-bit XXH64 digest in pieces. Update feeds bytes through a 32-byte buffer, so each
 * full stripe gives each of four accumulator lanes 8 bytes. Digest folds the lanes, the total
 * length and the still-buffered tail into the final value without changing the object, so Update
 * may go on after a Digest. XxHash64 does both for a single block.
 */
#include "base/XxHash64.h"

#include <bit>
#include <cstring>

namespace vantrel {

namespace {

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ull;

// Reads the bytes as little-endian on any host, so the same data gives the same digest everywhere;
// memcpy avoids an unaligned load.
std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? v : __builtin_bswap64(v);
}

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}

// One lane step: the 8 input bytes are multiplied in, then the accumulator is rotated by 31 and
// multiplied again.
std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
    acc += input * P2;
    return std::rotl(acc, 31) * P1;
}

// Folds one finished lane into the converging hash during Digest.
std::uint64_t Merge(std::uint64_t acc, std::uint64_t v) {
    acc ^= Round(0, v);
    return acc * P1 + P4;
}

}  // namespace

void TXxHash64::Stripe(const std::uint8_t* p) {
    for (int i = 0; i < 4; ++i) v_[i] = Round(v_[i], Load64(p + 8 * i));
}

// A partly filled buffer is topped up first, and it is hashed only once it reaches 32 bytes. For
// example, with 20 bytes buffered and 50 given, 12 complete and stripe the buffer, the next 32
// make one stripe, and the last 6 stay buffered.
void TXxHash64::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    length_ += size;
    if (buffered_ > 0) {
        const std::size_t take = size < 32 - buffered_ ? size : 32 - buffered_;
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        if (buffered_ < 32) return;
        Stripe(buffer_);
        buffered_ = 0;
    }
    for (; size >= 32; p += 32, size -= 32) Stripe(p);
    std::memcpy(buffer_, p, size);
    buffered_ = size;
}

std::uint64_t TXxHash64::Digest() const {
    std::uint64_t h;
    // The test is on length_, not buffered_: once any full stripe has been hashed, the lanes hold
    // data and must be merged.
    if (length_ >= 32) {
        h = std::rotl(v_[0], 1) + std::rotl(v_[1], 7) + std::rotl(v_[2], 12) + std::rotl(v_[3], 18);
        for (const std::uint64_t v : v_) h = Merge(h, v);
    } else {
        h = P5;  // the seed, 0, plus P5
    }
    h += length_;
    const std::uint8_t* p = buffer_;
    std::size_t left = buffered_;
    // The tail, always under 32 bytes, goes in 8 bytes at a time, then at most one 4-byte piece,
    // then single bytes.
    for (; left >= 8; p += 8, left -= 8) h = std::rotl(h ^ Round(0, Load64(p)), 27) * P1 + P4;
    if (left >= 4) {
        h = std::rotl(h ^ std::uint64_t(Load32(p)) * P1, 23) * P2 + P3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) h = std::rotl(h ^ *p * P5, 11) * P1;
    // The final mixing of shifts and multiplies, applied however short the input was.
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

std::uint64_t XxHash64(const void* data, std::size_t size) {
    TXxHash64 h;
    h.Update(data, size);
    return h.Digest();
}

}  // namespace vantrel
