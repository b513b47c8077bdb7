/*
 * Implements the MISTY1 block cipher on 8-byte blocks of two big-endian 32-bit halves. ScheduleKey
 * puts the eight 16-bit key words in EK[0..7] and their FI images in EK[8..15]. FO and FLKeys pick
 * from both halves of EK by layer or round index. Encrypt alternates pairs of FL layers with pairs
 * of FO rounds and ends with FL layers 8 and 9; Decrypt walks the same steps backwards using
 * FLInv.
 */
#include "crypto/ciphers/Misty1.h"

#include <algorithm>

#include "base/Bytes.h"
#include "crypto/ciphers/tables/misty1_tables.h"

namespace vantrel {

using bytes::LoadBE32;
using bytes::StoreBE32;
namespace t = tables::misty1;

namespace {

// The 16-bit input splits into its high 9 and low 7 bits, and each S-box output is xored with the
// other part. The key's high 7 and low 9 bits enter between the two S9 steps. A key below 2^16
// keeps d7 within 7 bits, so the result is below 2^16.
inline std::uint32_t FI(std::uint32_t in, std::uint32_t key) {
    std::uint32_t d9 = in >> 7, d7 = in & 0x7F;
    d9 = t::S9[d9] ^ d7;
    d7 = (t::S7[d7] ^ d9) & 0x7F;
    d7 ^= key >> 9;
    d9 ^= key & 0x1FF;
    d9 = t::S9[d9] ^ d7;
    return (d7 << 9) | d9;
}

}  // namespace

// Inlined before the rounds' loops are unrolled, so that k is a constant at every call and the
// key indices fold away.
[[gnu::always_inline]] inline std::uint32_t TVC_misty1::FO(std::uint32_t x, int k) const {
    std::uint32_t t0 = x >> 16, t1 = x & 0xFFFF;
    // With k = 3, the three FI steps take EK[3] with EK[8], EK[5] with EK[12], and EK[2] with
    // EK[14], and EK[7] is the final xor.
    t0 = FI(t0 ^ EK[std::size_t(k)], EK[std::size_t((k + 5) % 8 + 8)]) ^ t1;
    t1 = FI(t1 ^ EK[std::size_t((k + 2) % 8)], EK[std::size_t((k + 1) % 8 + 8)]) ^ t0;
    t0 = FI(t0 ^ EK[std::size_t((k + 7) % 8)], EK[std::size_t((k + 3) % 8 + 8)]) ^ t1;
    t1 ^= EK[std::size_t((k + 4) % 8)];
    return (t1 << 16) | t0;
}

// The key halves of FL layer k: the one ANDed into the right half and the one ORed into the left.
[[gnu::always_inline]] inline std::pair<std::uint32_t, std::uint32_t> TVC_misty1::FLKeys(int k) const {
    // With k = 8 the keys are EK[4] and EK[10]; with k = 9 they are EK[14] and EK[0].
    if (k % 2 == 0) return {EK[std::size_t(k / 2)], EK[std::size_t((k / 2 + 6) % 8 + 8)]};
    return {EK[std::size_t(((k - 1) / 2 + 2) % 8 + 8)], EK[std::size_t(((k - 1) / 2 + 4) % 8)]};
}

[[gnu::always_inline]] inline std::uint32_t TVC_misty1::FL(std::uint32_t x, int k) const {
    const auto [andKey, orKey] = FLKeys(k);
    std::uint32_t d0 = x >> 16, d1 = x & 0xFFFF;
    d1 ^= d0 & andKey;
    d0 ^= d1 | orKey;
    return (d0 << 16) | d1;
}

[[gnu::always_inline]] inline std::uint32_t TVC_misty1::FLInv(std::uint32_t x, int k) const {
    const auto [andKey, orKey] = FLKeys(k);
    std::uint32_t d0 = x >> 16, d1 = x & 0xFFFF;
    // Both steps xor one half with a function of the other, so running FL's steps in the opposite
    // order undoes FL.
    d0 ^= d1 | orKey;
    d1 ^= d0 & andKey;
    return (d0 << 16) | d1;
}

// The rounds go in pairs.
void TVC_misty1::Encrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t d0 = LoadBE32(in), d1 = LoadBE32(in + 4);
#pragma GCC unroll 4
    // FL layers 0 to 7 run inside the loop and layers 8 and 9 after it. FO(d0, k) feeds d1 before
    // FO(d1, k + 1) feeds d0.
    for (int k = 0; k < 8; k += 2) {
        d0 = FL(d0, k);
        d1 = FL(d1, k + 1);
        d1 ^= FO(d0, k);
        d0 ^= FO(d1, k + 1);
    }
    d0 = FL(d0, 8);
    d1 = FL(d1, 9);
    // The halves are written swapped, d1 first, and Decrypt loads them in that order.
    StoreBE32(out, d1);
    StoreBE32(out + 4, d0);
}

void TVC_misty1::Decrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t d1 = LoadBE32(in), d0 = LoadBE32(in + 4);
    d0 = FLInv(d0, 8);
    d1 = FLInv(d1, 9);
#pragma GCC unroll 4
    for (int k = 6; k >= 0; k -= 2) {
        // Encrypt's two FO xors are undone in the opposite order, the later one first.
        d0 ^= FO(d1, k + 1);
        d1 ^= FO(d0, k);
        d0 = FLInv(d0, k);
        d1 = FLInv(d1, k + 1);
    }
    StoreBE32(out, d0);
    StoreBE32(out + 4, d1);
}

void TVC_misty1::ScheduleKey(const std::uint8_t* key, std::uint32_t sizeBits) {
    std::uint8_t k[16] = {};
    std::memcpy(k, key, std::min<std::size_t>(sizeBits / 8, sizeof k));
    // Keys shorter than 16 bytes are zero-padded and longer ones are cut to 16. EK[8 + i] is FI of
    // key word i keyed by word i + 1, with word 7 keyed by word 0.
    for (std::size_t i = 0; i < 8; ++i) EK[i] = bytes::LoadBE16(k + 2 * i);
    for (std::size_t i = 0; i < 8; ++i) EK[i + 8] = std::uint16_t(FI(EK[i], EK[(i + 1) % 8]));
    SecureZero(k, sizeof k);
}

}  // namespace vantrel
