/*
 * Implements CAST-128's key schedule and its 12- or 16-round encryption and decryption of a 32-bit
 * word pair, using castround's F1, F2 and F3. ScheduleKey sets rounds_ and fills Km and Kr, which
 * both word functions read, so it must run before either. The schedule alternates two in-place
 * mixing steps between the key block and a scratch block, drawing masking and rotation keys after
 * each step. TWordPair for this class is explicitly instantiated at the end.
 */
#include "crypto/ciphers/Cast128.h"

#include <utility>

#include "base/Bytes.h"

namespace vantrel {

using bytes::LoadBE32;
using bytes::StoreBE32;
namespace t = tables::cast128;

using castround::F1;
using castround::F2;
using castround::F3;

void TVC_cast128::ScheduleKey(const std::uint8_t* key, std::uint32_t sizeBits) {
    const std::uint32_t n = sizeBits / 8;
    // Keys of up to 10 bytes get 12 rounds: an 80-bit key (n=10) gives 12, and an 88-bit key
    // (n=11) gives 16. A size that is not a whole number of bytes drops its last four bits in n.
    rounds_ = n <= 10 ? 12 : 16;

    // x holds the key and z the scratch half; each half-step rewrites one of them word by word,
    // later words reading the bytes just written.
    std::uint8_t x[16] = {}, z[16];
    // A short key is padded with zeros to 16 bytes, because x starts zeroed: a 5-byte key leaves
    // bytes 5 to 15 at zero.
    std::memcpy(x, key, n);
    const auto* S5 = t::S5;
    const auto* S6 = t::S6;
    const auto* S7 = t::S7;
    const auto* S8 = t::S8;
    // The four stores must stay in this order, since the second to fourth read z bytes that the
    // earlier stores just wrote.
    auto xToZ = [&] {
        StoreBE32(z + 0, LoadBE32(x + 0) ^ S5[x[13]] ^ S6[x[15]] ^ S7[x[12]] ^ S8[x[14]] ^ S7[x[8]]);
        StoreBE32(z + 4, LoadBE32(x + 8) ^ S5[z[0]] ^ S6[z[2]] ^ S7[z[1]] ^ S8[z[3]] ^ S8[x[10]]);
        StoreBE32(z + 8, LoadBE32(x + 12) ^ S5[z[7]] ^ S6[z[6]] ^ S7[z[5]] ^ S8[z[4]] ^ S5[x[9]]);
        StoreBE32(z + 12, LoadBE32(x + 4) ^ S5[z[10]] ^ S6[z[9]] ^ S7[z[11]] ^ S8[z[8]] ^ S6[x[11]]);
    };
    auto zToX = [&] {
        StoreBE32(x + 0, LoadBE32(z + 8) ^ S5[z[5]] ^ S6[z[7]] ^ S7[z[4]] ^ S8[z[6]] ^ S7[z[0]]);
        StoreBE32(x + 4, LoadBE32(z + 0) ^ S5[x[0]] ^ S6[x[2]] ^ S7[x[1]] ^ S8[x[3]] ^ S8[z[2]]);
        StoreBE32(x + 8, LoadBE32(z + 4) ^ S5[x[7]] ^ S6[x[6]] ^ S7[x[5]] ^ S8[x[4]] ^ S5[z[1]]);
        StoreBE32(x + 12, LoadBE32(z + 12) ^ S5[x[10]] ^ S6[x[9]] ^ S7[x[11]] ^ S8[x[8]] ^ S6[z[3]]);
    };
    // K1..K16 become the masking keys, K17..K32 the rotations.
    std::uint32_t k[32];
    // x carries over from the first half into the second, so the second half continues the chain
    // instead of restarting it; the first half fills k[0..15] and the second k[16..31].
    for (int half = 0; half < 2; ++half) {
        std::uint32_t* kk = k + 16 * half;
        xToZ();
        kk[0] = S5[z[8]] ^ S6[z[9]] ^ S7[z[7]] ^ S8[z[6]] ^ S5[z[2]];
        kk[1] = S5[z[10]] ^ S6[z[11]] ^ S7[z[5]] ^ S8[z[4]] ^ S6[z[6]];
        kk[2] = S5[z[12]] ^ S6[z[13]] ^ S7[z[3]] ^ S8[z[2]] ^ S7[z[9]];
        kk[3] = S5[z[14]] ^ S6[z[15]] ^ S7[z[1]] ^ S8[z[0]] ^ S8[z[12]];
        zToX();
        kk[4] = S5[x[3]] ^ S6[x[2]] ^ S7[x[12]] ^ S8[x[13]] ^ S5[x[8]];
        kk[5] = S5[x[1]] ^ S6[x[0]] ^ S7[x[14]] ^ S8[x[15]] ^ S6[x[13]];
        kk[6] = S5[x[7]] ^ S6[x[6]] ^ S7[x[8]] ^ S8[x[9]] ^ S7[x[3]];
        kk[7] = S5[x[5]] ^ S6[x[4]] ^ S7[x[10]] ^ S8[x[11]] ^ S8[x[7]];
        xToZ();
        kk[8] = S5[z[3]] ^ S6[z[2]] ^ S7[z[12]] ^ S8[z[13]] ^ S5[z[9]];
        kk[9] = S5[z[1]] ^ S6[z[0]] ^ S7[z[14]] ^ S8[z[15]] ^ S6[z[12]];
        kk[10] = S5[z[7]] ^ S6[z[6]] ^ S7[z[8]] ^ S8[z[9]] ^ S7[z[2]];
        kk[11] = S5[z[5]] ^ S6[z[4]] ^ S7[z[10]] ^ S8[z[11]] ^ S8[z[6]];
        zToX();
        kk[12] = S5[x[8]] ^ S6[x[9]] ^ S7[x[7]] ^ S8[x[6]] ^ S5[x[3]];
        kk[13] = S5[x[10]] ^ S6[x[11]] ^ S7[x[5]] ^ S8[x[4]] ^ S6[x[7]];
        kk[14] = S5[x[12]] ^ S6[x[13]] ^ S7[x[3]] ^ S8[x[2]] ^ S7[x[8]];
        kk[15] = S5[x[14]] ^ S6[x[15]] ^ S7[x[1]] ^ S8[x[0]] ^ S8[x[13]];
    }
    for (int i = 0; i < 16; ++i) {
        Km[std::size_t(i)] = k[i];
        // Only the low five bits are kept, so a rotation is 0 to 31: 0x2A gives 10.
        Kr[std::size_t(i)] = k[16 + i] & 31;
    }
    // The intermediate key words and both blocks are cleared once Km and Kr hold the result.
    SecureZero(k, sizeof k);
    SecureZero(x, sizeof x);
    SecureZero(z, sizeof z);
}

// Rounds cycle F1, F2, F3, and the halves swap roles each round; the final swap puts the halves in
// output order.
template <class Bytes>
void TVC_cast128::EncryptWords(std::uint32_t& l, std::uint32_t& r) const {
    F1<Bytes>(l, r, Km[0], Kr[0]);
    F2<Bytes>(r, l, Km[1], Kr[1]);
    F3<Bytes>(l, r, Km[2], Kr[2]);
    F1<Bytes>(r, l, Km[3], Kr[3]);
    F2<Bytes>(l, r, Km[4], Kr[4]);
    F3<Bytes>(r, l, Km[5], Kr[5]);
    F1<Bytes>(l, r, Km[6], Kr[6]);
    F2<Bytes>(r, l, Km[7], Kr[7]);
    F3<Bytes>(l, r, Km[8], Kr[8]);
    F1<Bytes>(r, l, Km[9], Kr[9]);
    F2<Bytes>(l, r, Km[10], Kr[10]);
    F3<Bytes>(r, l, Km[11], Kr[11]);
    // Rounds 13 to 16 run only for keys longer than 10 bytes.
    if (rounds_ > 12) {
        F1<Bytes>(l, r, Km[12], Kr[12]);
        F2<Bytes>(r, l, Km[13], Kr[13]);
        F3<Bytes>(l, r, Km[14], Kr[14]);
        F1<Bytes>(r, l, Km[15], Kr[15]);
    }
    std::swap(l, r);
}

void TVC_cast128::DecryptWords(std::uint32_t& l, std::uint32_t& r) const {
    // Key indices run backwards, each with the same round function encryption used for it (15 with
    // F1, 14 with F3, and so on).
    if (rounds_ > 12) {
        F1(l, r, Km[15], Kr[15]);
        F3(r, l, Km[14], Kr[14]);
        F2(l, r, Km[13], Kr[13]);
        F1(r, l, Km[12], Kr[12]);
    }
    F3(l, r, Km[11], Kr[11]);
    F2(r, l, Km[10], Kr[10]);
    F1(l, r, Km[9], Kr[9]);
    F3(r, l, Km[8], Kr[8]);
    F2(l, r, Km[7], Kr[7]);
    F1(r, l, Km[6], Kr[6]);
    F3(l, r, Km[5], Kr[5]);
    F2(r, l, Km[4], Kr[4]);
    F1(l, r, Km[3], Kr[3]);
    F3(r, l, Km[2], Kr[2]);
    F2(l, r, Km[1], Kr[1]);
    F1(r, l, Km[0], Kr[0]);
    std::swap(l, r);
}

// Explicit instantiation of TWordPair for CAST-128, compiled in this translation unit.
template class cbcwords::TWordPair<TVC_cast128, true, true>;

}  // namespace vantrel
