/*
 * Implements Blowfish's 16-round encryption of a 32-bit word pair, its inverse and its key
 * schedule. ScheduleKey reloads the fixed tables and folds the key into the P-array. It then
 * overwrites the P-array and every S-box with successive encryptions of a running pair that starts
 * at zero, so EncryptWords runs on tables that are still being built.
 */
#include "crypto/ciphers/Blowfish.h"

#include "crypto/ciphers/tables/blowfish_tables.h"

namespace vantrel {

namespace t = tables::blowfish;

// Bytes chooses how F splits a word into its four table indices, so that TWordPair can supply its
// own accessor; the default is ShiftBytes.
template <class Bytes>
void TVC_blowfish::EncryptWords(std::uint32_t& l, std::uint32_t& r) const {
    const auto& p = PBox;
    l ^= p[0];
    r ^= F<Bytes>(l) ^ p[1];
    l ^= F<Bytes>(r) ^ p[2];
    r ^= F<Bytes>(l) ^ p[3];
    l ^= F<Bytes>(r) ^ p[4];
    r ^= F<Bytes>(l) ^ p[5];
    l ^= F<Bytes>(r) ^ p[6];
    r ^= F<Bytes>(l) ^ p[7];
    l ^= F<Bytes>(r) ^ p[8];
    r ^= F<Bytes>(l) ^ p[9];
    l ^= F<Bytes>(r) ^ p[10];
    r ^= F<Bytes>(l) ^ p[11];
    l ^= F<Bytes>(r) ^ p[12];
    r ^= F<Bytes>(l) ^ p[13];
    l ^= F<Bytes>(r) ^ p[14];
    r ^= F<Bytes>(l) ^ p[15];
    l ^= F<Bytes>(r) ^ p[16];
    r ^= p[17];
    std::swap(l, r);
}

// The rounds of EncryptWords backwards; the halves come out swapped back.
void TVC_blowfish::DecryptWords(std::uint32_t& l, std::uint32_t& r) const {
    // Uses F with its default byte split.
    const auto& p = PBox;
    l ^= p[17];
    r ^= F(l) ^ p[16];
    l ^= F(r) ^ p[15];
    r ^= F(l) ^ p[14];
    l ^= F(r) ^ p[13];
    r ^= F(l) ^ p[12];
    l ^= F(r) ^ p[11];
    r ^= F(l) ^ p[10];
    l ^= F(r) ^ p[9];
    r ^= F(l) ^ p[8];
    l ^= F(r) ^ p[7];
    r ^= F(l) ^ p[6];
    l ^= F(r) ^ p[5];
    r ^= F(l) ^ p[4];
    l ^= F(r) ^ p[3];
    r ^= F(l) ^ p[2];
    l ^= F(r) ^ p[1];
    r ^= p[0];
    std::swap(l, r);
}

void TVC_blowfish::ScheduleKey(const std::uint8_t* key, std::uint32_t sizeBits) {
    const std::uint32_t n = sizeBits / 8;
    // Four bits hold no key byte; the base's size check lets them through.
    if (n == 0) throw EVC_cipher("Invalid key size");
    for (int s = 0; s < 4; ++s) std::memcpy(SBox[s].v, s == 0 ? t::S0 : s == 1 ? t::S1 : s == 2 ? t::S2 : t::S3, 1024);
    std::memcpy(PBox.v, t::P, sizeof PBox.v);
    std::uint32_t k = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t w = 0;
        // Key bytes repeat cyclically: with a 5-byte key the first word takes bytes 0 to 3 and the
        // next takes bytes 4, 0, 1 and 2.
        for (int j = 0; j < 4; ++j) w = (w << 8) | key[(k + j) % n];
        PBox[i] ^= w;
        k = (k + 4) % n;
    }
    // The pair carries over from one encryption to the next: 9 pairs for the P-array plus 128 for
    // each S-box gives 521 encryptions.
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptWords(l, r);
        PBox[i] = l;
        PBox[i + 1] = r;
    }
    for (auto& s : SBox)
        for (int i = 0; i < 256; i += 2) {
            EncryptWords(l, r);
            s[i] = l;
            s[i + 1] = r;
        }
}

// The one explicit instantiation of TWordPair for Blowfish, matched by the extern declaration in
// the header.
template class cbcwords::TWordPair<TVC_blowfish, true, true>;

}  // namespace vantrel
