#include "crypto/ciphers/Rc2.h"

#include <bit>

#include "base/Bytes.h"
#include "crypto/ciphers/tables/rc2_tables.h"

namespace vantrel {

using bytes::LoadLE16;
using bytes::StoreLE16;
using tables::rc2::PITABLE;

namespace {

using W = std::uint16_t;

// The mixing term (a & b) + (~a & c) takes each bit from b or c as a chooses, so it is also
// ((b ^ c) & a) ^ c, one operation shorter on the path from a.
inline W Choose(W a, W b, W c) { return W(((b ^ c) & a) ^ c); }
inline W Rol(W x, int s) { return std::rotl(x, s); }
inline W Ror(W x, int s) { return std::rotr(x, s); }

// The rounds backwards on N blocks at once, words held as r[word][block]. One block's steps
// wait on one another from the first to the last; the blocks of a CBC decryption do not
// wait on each other, so their steps side by side keep the processor's units busy.
template <std::size_t N>
inline void DecryptSideBySide(const W* k, W (&r)[4][N]) {
    auto unmix = [&](int j) {
#pragma GCC unroll 8
        for (std::size_t b = 0; b < N; ++b) {
            W r0 = r[0][b], r1 = r[1][b], r2 = r[2][b], r3 = r[3][b];
            r3 = W(Ror(r3, 5) - k[j + 3] - Choose(r2, r1, r0));
            r2 = W(Ror(r2, 3) - k[j + 2] - Choose(r1, r0, r3));
            r1 = W(Ror(r1, 2) - k[j + 1] - Choose(r0, r3, r2));
            r0 = W(Ror(r0, 1) - k[j] - Choose(r3, r2, r1));
            r[0][b] = r0, r[1][b] = r1, r[2][b] = r2, r[3][b] = r3;
        }
    };
    auto unmash = [&] {
#pragma GCC unroll 8
        for (std::size_t b = 0; b < N; ++b) {
            r[3][b] = W(r[3][b] - k[r[2][b] & 63]);
            r[2][b] = W(r[2][b] - k[r[1][b] & 63]);
            r[1][b] = W(r[1][b] - k[r[0][b] & 63]);
            r[0][b] = W(r[0][b] - k[r[3][b] & 63]);
        }
    };
    unmix(60), unmix(56), unmix(52), unmix(48), unmix(44);
    unmash();
    unmix(40), unmix(36), unmix(32), unmix(28), unmix(24), unmix(20);
    unmash();
    unmix(16), unmix(12), unmix(8), unmix(4), unmix(0);
}

// N blocks from in: decrypted, each xored with the ciphertext before it (chain for the
// first), to out. in and out may be the same, so the lanes are written last to first, each
// before the ciphertext it reads is overwritten; chain becomes the last ciphertext block.
template <std::size_t N>
inline void CbcDecryptSideBySide(const W* k, std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out) {
    W r[4][N];
    for (std::size_t b = 0; b < N; ++b)
        for (std::size_t w = 0; w < 4; ++w) r[w][b] = LoadLE16(in + 8 * b + 2 * w);
    DecryptSideBySide<N>(k, r);
    std::uint8_t last[8];
    std::memcpy(last, in + 8 * (N - 1), 8);
    for (std::size_t b = N; b-- > 0;) {
        const std::uint8_t* before = b == 0 ? chain : in + 8 * (b - 1);
        for (std::size_t w = 0; w < 4; ++w) StoreLE16(out + 8 * b + 2 * w, W(r[w][b] ^ LoadLE16(before + 2 * w)));
    }
    std::memcpy(chain, last, 8);
}

}  // namespace

void TVC_rc2::Encrypt(const std::uint8_t* in, std::uint8_t* out) const {
    W r0 = LoadLE16(in), r1 = LoadLE16(in + 2), r2 = LoadLE16(in + 4), r3 = LoadLE16(in + 6);
    const W* k = K.v;
    auto mix = [&](int j) {
        r0 = Rol(W(r0 + k[j] + Choose(r3, r2, r1)), 1);
        r1 = Rol(W(r1 + k[j + 1] + Choose(r0, r3, r2)), 2);
        r2 = Rol(W(r2 + k[j + 2] + Choose(r1, r0, r3)), 3);
        r3 = Rol(W(r3 + k[j + 3] + Choose(r2, r1, r0)), 5);
    };
    auto mash = [&] {
        r0 = W(r0 + k[r3 & 63]);
        r1 = W(r1 + k[r0 & 63]);
        r2 = W(r2 + k[r1 & 63]);
        r3 = W(r3 + k[r2 & 63]);
    };
    mix(0), mix(4), mix(8), mix(12), mix(16);
    mash();
    mix(20), mix(24), mix(28), mix(32), mix(36), mix(40);
    mash();
    mix(44), mix(48), mix(52), mix(56), mix(60);
    StoreLE16(out, r0);
    StoreLE16(out + 2, r1);
    StoreLE16(out + 4, r2);
    StoreLE16(out + 6, r3);
}

void TVC_rc2::Decrypt(const std::uint8_t* in, std::uint8_t* out) const {
    W r[4][1] = {{LoadLE16(in)}, {LoadLE16(in + 2)}, {LoadLE16(in + 4)}, {LoadLE16(in + 6)}};
    DecryptSideBySide<1>(K.v, r);
    for (std::size_t w = 0; w < 4; ++w) StoreLE16(out + 2 * w, r[w][0]);
}

[[gnu::flatten]] void TVC_rc2::CbcDecryptBlocks(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out,
                                                std::size_t blocks) const {
    constexpr std::size_t kSideBySide = 4;
    for (; blocks >= kSideBySide; blocks -= kSideBySide, in += 8 * kSideBySide, out += 8 * kSideBySide)
        CbcDecryptSideBySide<kSideBySide>(K.v, chain, in, out);
    for (; blocks > 0; --blocks, in += 8, out += 8) CbcDecryptSideBySide<1>(K.v, chain, in, out);
}

void TVC_rc2::ScheduleKey(const std::uint8_t* key, std::uint32_t sizeBits) {
    const std::uint32_t t = sizeBits / 8;
    // Four bits hold no key byte; the base's size check lets them through.
    if (t == 0) throw EVC_cipher("Invalid key size");
    std::uint8_t l[128];
    std::memcpy(l, key, t);
    for (std::uint32_t i = t; i < 128; ++i) l[i] = PITABLE[std::uint8_t(l[i - 1] + l[i - t])];
    // With 1024 effective bits the reduction leaves only the first byte to pass the table.
    l[0] = PITABLE[l[0]];
    for (std::size_t i = 0; i < 64; ++i) K[i] = LoadLE16(l + 2 * i);
    SecureZero(l, sizeof l);
}

}  // namespace vantrel
