/*
 * Declares Blowfish for TVC_cipherImpl: its traits, its key tables and its round function. Block
 * functions over 32-bit word pairs come from cbcwords::TWordPair, which is instantiated once in
 * the source file.
 */
#pragma once

#include "crypto/CipherImpl.h"
#include "crypto/ciphers/CbcWords.h"

namespace vantrel {

// Hex known answers that RunSelfTest checks through RunBlockSelfTest.
inline constexpr TKnownAnswer kBlowfishKnownAnswers[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
};
inline constexpr TCipherTraits kBlowfishTraits{5, "Blowfish", 448, 8, 0xFF, kBlowfishKnownAnswers};

// Blowfish, 16 rounds, with the published initial tables; blocks and key bytes big-endian.
class TVC_blowfish final : public TVC_cipherImpl<TVC_blowfish, kBlowfishTraits>,
                           public cbcwords::TWordPair<TVC_blowfish, true, true> {
public:
    // Wipe fills all four S-boxes and the P-array with the traits' 0xFF.
    VANTREL_CIPHER_KEY_PARTS(SBox, PBox)

private:
    friend cbcwords::TWordPair<TVC_blowfish, true, true>;
    // Sums modulo 2^32: (S0 + S1) xor S2, plus S3.
    template <class Bytes = cbcwords::ShiftBytes>
    std::uint32_t F(std::uint32_t x) const {
        return ((SBox[0][Bytes::B0(x)] + SBox[1][Bytes::B1(x)]) ^ SBox[2][Bytes::B2(x)]) + SBox[3][Bytes::B3(x)];
    }
    template <class Bytes = cbcwords::ShiftBytes>
    void EncryptWords(std::uint32_t& l, std::uint32_t& r) const;
    void DecryptWords(std::uint32_t& l, std::uint32_t& r) const;

    KeyTable<std::uint32_t, 256> SBox[4];
    KeyTable<std::uint32_t, 18> PBox;
};
// Keeps other translation units from instantiating TWordPair for Blowfish themselves.
extern template class cbcwords::TWordPair<TVC_blowfish, true, true>;

}  // namespace vantrel
