/*
 * Sets up the CAST-256 key schedule and runs its quad-rounds on a 128-bit block, using the three
 * round functions of the CAST-128 header. ScheduleKey must run first: it fills the masking keys Km
 * and rotations Kr, four per quad-round, which EncryptWords reads from the first quad-round on and
 * Decrypt from the last back. The schedule drives the same round functions with constants built at
 * compile time in kOctave. Block and CBC encryption come through the TWordQuad base, which calls
 * EncryptWords; Decrypt works on bytes itself.
 */
#include "crypto/ciphers/Cast256.h"

#include <array>

#include "base/Bytes.h"
#include "crypto/ciphers/Cast128.h"
#include "crypto/ciphers/CbcWords.h"

namespace vantrel {

using bytes::LoadBE32;
using bytes::StoreBE32;
using castround::F1;
using castround::F2;
using castround::F3;

namespace {

// The masking and rotation constants of the 24 key-schedule octaves: arithmetic progressions
// from the published start values, modulo 2^32 and modulo 32.
struct OctaveKeys {
    // 24 octaves of eight round functions each, two octaves per quad-round.
    std::array<std::uint32_t, 24 * 8> tm{}, tr{};
};

constexpr OctaveKeys MakeOctaveKeys() {
    namespace t = tables::cast128;
    OctaveKeys o;
    std::uint32_t cm = t::CAST256_INIT[0], cr = t::CAST256_INIT[2];
    const std::uint32_t mm = t::CAST256_INIT[1], mr = t::CAST256_INIT[3];
    for (std::size_t i = 0; i < o.tm.size(); ++i) {
        o.tm[i] = cm;
        cm += mm;
        o.tr[i] = cr;
        // Later rotation entries are kept in 0 to 31 by the mask; the masking constants wrap
        // modulo 2^32 on their own.
        cr = (cr + mr) & 31;
    }
    return o;
}

constexpr OctaveKeys kOctave = MakeOctaveKeys();

}  // namespace

void TVC_cast256::ScheduleKey(const std::uint8_t* key, std::uint32_t sizeBits) {
    std::uint8_t padded[32] = {};
    // Bytes past the key stay zero, so a 128-bit key fills A to D and leaves E to H zero.
    std::memcpy(padded, key, sizeBits / 8);
    std::uint32_t k[8];  // the words A to H of the published schedule
    for (int i = 0; i < 8; ++i) k[i] = LoadBE32(padded + 4 * i);
    // References into k, so the rounds update k itself and the later wipe clears the final words.
    auto& [wa, wb, wc, wd, we, wf, wg, wh] = k;
    for (std::size_t q = 0; q < 12; ++q) {
        for (std::size_t w = 2 * q; w < 2 * q + 2; ++w) {
            const std::uint32_t* tm = &kOctave.tm[8 * w];
            const std::uint32_t* tr = &kOctave.tr[8 * w];
            F1(wg, wh, tm[0], tr[0]);
            F2(wf, wg, tm[1], tr[1]);
            F3(we, wf, tm[2], tr[2]);
            F1(wd, we, tm[3], tr[3]);
            F2(wc, wd, tm[4], tr[4]);
            F3(wb, wc, tm[5], tr[5]);
            F1(wa, wb, tm[6], tr[6]);
            F2(wh, wa, tm[7], tr[7]);
        }
        // After both octaves of quad-round q, the low five bits of A, C, E, G give its rotations
        // and H, F, D, B give its masking keys, in slot order 0 to 3.
        Kr[4 * q + 0] = wa & 31;
        Kr[4 * q + 1] = wc & 31;
        Kr[4 * q + 2] = we & 31;
        Kr[4 * q + 3] = wg & 31;
        Km[4 * q + 0] = wh;
        Km[4 * q + 1] = wf;
        Km[4 * q + 2] = wd;
        Km[4 * q + 3] = wb;
    }
    SecureZero(k, sizeof k);
    SecureZero(padded, sizeof padded);
}

void TVC_cast256::EncryptWords(std::uint32_t w[4]) const {
    std::uint32_t a = w[0], b = w[1], c = w[2], d = w[3];
    const std::uint32_t* km = Km.v;
    const std::uint32_t* kr = Kr.v;
    for (int q = 0; q < 6; ++q, km += 4, kr += 4) {
        F1(c, d, km[0], kr[0]);
        F2(b, c, km[1], kr[1]);
        F3(a, b, km[2], kr[2]);
        F1(d, a, km[3], kr[3]);
    }
    // Reverse quad-rounds take the same four key slots in the opposite order, 3 down to 0.
    for (int q = 6; q < 12; ++q, km += 4, kr += 4) {
        F1(d, a, km[3], kr[3]);
        F3(a, b, km[2], kr[2]);
        F2(b, c, km[1], kr[1]);
        F1(c, d, km[0], kr[0]);
    }
    w[0] = a;
    w[1] = b;
    w[2] = c;
    w[3] = d;
}

// Each reverse quad-round is undone by the forward one with the same keys and vice versa,
// taken from the last quad-round back to the first.
void TVC_cast256::Decrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t a = LoadBE32(in), b = LoadBE32(in + 4), c = LoadBE32(in + 8), d = LoadBE32(in + 12);
    // 44 is 4 times 11, the keys of the last quad-round; each loop steps back by four.
    const std::uint32_t* km = Km.v + 44;
    const std::uint32_t* kr = Kr.v + 44;
    for (int q = 11; q >= 6; --q, km -= 4, kr -= 4) {
        F1(c, d, km[0], kr[0]);
        F2(b, c, km[1], kr[1]);
        F3(a, b, km[2], kr[2]);
        F1(d, a, km[3], kr[3]);
    }
    for (int q = 5; q >= 0; --q, km -= 4, kr -= 4) {
        F1(d, a, km[3], kr[3]);
        F3(a, b, km[2], kr[2]);
        F2(b, c, km[1], kr[1]);
        F1(c, d, km[0], kr[0]);
    }
    StoreBE32(out, a);
    StoreBE32(out + 4, b);
    StoreBE32(out + 8, c);
    StoreBE32(out + 12, d);
}

// Instantiated here so that EncryptWords is inlined into the CBC loop.
template class cbcwords::TWordQuad<TVC_cast256, true>;

}  // namespace vantrel
