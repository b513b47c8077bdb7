// TVC_serpent and TVC_twofish against libcrypto++ on random keys and blocks. MARS is only
// checked for which key expansion the reference follows: it is the revised one, so the two
// cannot be compared block for block.
#ifdef VANTREL_HAVE_CRYPTOPP

#include <cryptopp/mars.h>
#include <cryptopp/serpent.h>
#include <cryptopp/twofish.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "crypto/ciphers/Mars.h"
#include "crypto/ciphers/SelfTest.h"
#include "crypto/ciphers/Serpent.h"
#include "crypto/ciphers/Twofish.h"

namespace vantrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keys of our sizes (the 20-byte digest and the standard lengths), each mapped to the key the
// reference treats the same way; a few blocks per key, both directions.
template <class Ours, class Ref, class MapKey>
void CompareWithReference(std::uint32_t seed, std::initializer_list<std::size_t> sizes, int keys, MapKey mapKey) {
    std::mt19937 rng(seed);
    Ours ours;
    for (std::size_t keyBytes : sizes) {
        for (int k = 0; k < keys; ++k) {
            Bytes key(keyBytes);
            for (auto& b : key) b = std::uint8_t(rng());
            ours.SetKey(key.data(), std::uint32_t(keyBytes * 8));
            const Bytes refKey = mapKey(key);
            typename Ref::Encryption enc(refKey.data(), refKey.size());
            typename Ref::Decryption dec(refKey.data(), refKey.size());
            for (int i = 0; i < 3; ++i) {
                Bytes block(16), a(16), b(16);
                for (auto& x : block) x = std::uint8_t(rng());
                ours.EncryptBlock(block.data(), a.data());
                enc.ProcessBlock(block.data(), b.data());
                ASSERT_EQ(a, b) << "encrypt, key " << keyBytes << " bytes";
                ours.DecryptBlock(block.data(), a.data());
                dec.ProcessBlock(block.data(), b.data());
                ASSERT_EQ(a, b) << "decrypt, key " << keyBytes << " bytes";
            }
        }
    }
}

// The reference pads short Serpent keys itself with the same 1 bit; our 160-bit intake is
// given to it as the padded 256-bit key, so that the padding rule is checked too.
TEST(SerpentReference, MatchesInBothDirections) {
    CompareWithReference<TVC_serpent, CryptoPP::Serpent>(26, {20, 16, 24, 32}, 1000, [](const Bytes& key) {
        if (key.size() != 20) return key;
        Bytes padded = key;
        padded.resize(32, 0);
        padded[20] = 0x01;
        return padded;
    });
}

TEST(TwofishReference, MatchesInBothDirections) {
    CompareWithReference<TVC_twofish, CryptoPP::Twofish>(6, {20, 16, 24, 32}, 1000, [](const Bytes& key) {
        Bytes extended = key;
        if (key.size() == 20) extended.resize(24, 0);
        return extended;
    });
}

// Our MARS keeps the first published key expansion. The reference's schedule is the revised
// one: it does not reproduce our known answers, which is why MARS has no block comparison.
TEST(MarsReference, FollowsTheRevisedKeyExpansion) {
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"3251B3DEDE96C2836B9E063938244C99", "3251B3DEDE96C2836B9E063938244C99", "F94512A9B42D034EC4792204D708A69B"},
        {"791739A58B04581A93A953A82C10411DD158860838874D95", "6761C42D3E6142D2A84FBFADB383158F",
         "CB340326457F586D54BDD2E0571C19BD"},
    };
    for (const auto& c : cases) {
        const Bytes key = HexBytes(c.key), plain = HexBytes(c.plain), expected = HexBytes(c.cipher);
        CryptoPP::MARS::Encryption enc(key.data(), key.size());
        Bytes ref(16), ours(16);
        enc.ProcessBlock(plain.data(), ref.data());
        TVC_mars m;
        m.SetKey(key.data(), std::uint32_t(key.size() * 8));
        m.EncryptBlock(plain.data(), ours.data());
        EXPECT_EQ(ours, expected);
        EXPECT_NE(ref, expected) << "the reference now reproduces the first key expansion: compare blocks";
    }
}

}  // namespace
}  // namespace vantrel

#endif
