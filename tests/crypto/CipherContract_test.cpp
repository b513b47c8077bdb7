// One contract for every cipher class, and the known answers of tests/data/vectors/*.vec
// (one file per cipher: "Cipher = <ClassAlgorithm>", then Key/In/Out triples). Adding a
// cipher adds a vector file and a line in the catalogue, not a test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "CipherCatalogue.h"
#include "crypto/ciphers/SelfTest.h"

namespace vantrel {
namespace {

using test::CipherNames;
using test::MakeCipher;
using Bytes = std::vector<std::uint8_t>;

struct VectorRow {
    std::string file, cipher, key, in, out;
};

// The files are sorted so that the rows, and the indices in their test names, come out in the same
// order whatever order the directory is listed in.
std::vector<VectorRow> LoadVectors() {
    std::vector<VectorRow> rows;
    const auto dir = std::filesystem::path(VANTREL_TEST_DATA) / "vectors";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".vec") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream f(path);
        // cipher is reset for each file; row is not, so a Key or In line stays in force for the
        // rows after it until another line replaces it.
        std::string line, cipher;
        VectorRow row;
        while (std::getline(f, line)) {
            // Blank lines, lines starting with '#' and lines without '=' are skipped.
            if (line.empty() || line[0] == '#') continue;
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string name = line.substr(0, eq), value = line.substr(eq + 1);
            // Drops spaces and tabs at both ends, plus a trailing CR from CR LF files. A value
            // made only of blanks becomes empty.
            auto trim = [](std::string s) {
                s.erase(0, s.find_first_not_of(" \t"));
                s.erase(s.find_last_not_of(" \t\r") + 1);
                return s;
            };
            name = trim(name);
            value = trim(value);
            if (name == "Cipher")
                cipher = value;
            else if (name == "Key")
                row.key = value;
            else if (name == "In")
                row.in = value;
            else if (name == "Out") {
                row.out = value;
                row.cipher = cipher;
                row.file = path.filename().string();
                rows.push_back(row);
            }
        }
    }
    return rows;
}

// Turns each character that is not a letter or digit into '_', e.g. "a-b.c" becomes "a_b_c",
// because test names may hold nothing else.
std::string TestName(std::string s) {
    for (auto& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

class KnownAnswer : public ::testing::TestWithParam<VectorRow> {};

TEST_P(KnownAnswer, EncryptsAndDecryptsTheBlock) {
    const auto& row = GetParam();
    auto cipher = MakeCipher(row.cipher);
    ASSERT_NE(cipher, nullptr) << row.file << " names no cipher class: " << row.cipher;
    const Bytes key = HexBytes(row.key), plain = HexBytes(row.in), expected = HexBytes(row.out);
    // The key length is given in bits: a 16-byte key is keyed as 128 bits.
    cipher->SetKey(key.data(), std::uint32_t(key.size() * 8));
    Bytes out(plain.size());
    cipher->EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(out, expected) << row.file << ": key " << row.key;
    // Decryption runs in place, with the same buffer as input and output.
    cipher->DecryptBlock(out.data(), out.data());
    EXPECT_EQ(out, plain) << row.file << ": key " << row.key;
}

INSTANTIATE_TEST_SUITE_P(Vectors, KnownAnswer, ::testing::ValuesIn(LoadVectors()), [](const auto& p) {
    // The ".vec" extension (4 characters) is cut from the file name. p.index counts rows across
    // all files, not within one.
    return TestName(p.param.file.substr(0, p.param.file.size() - 4)) + "_" + std::to_string(p.index);
});

// SetUp makes a fresh cipher for each test from the parameter's class name.
class Contract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { cipher = MakeCipher(GetParam()); }
    // ClassBlockSize is in bits, e.g. 128 gives 16 bytes.
    std::size_t B() const { return std::size_t(cipher->ClassBlockSize() / 8); }
    // The key size this program uses: the smaller of the maximum and SHA-1's 160 bits.
    std::uint32_t ProgramKeyBits() const { return std::uint32_t(std::min(cipher->ClassMaxKeySize(), 160)); }
    // Fills bits / 8 bytes from rng and keys the cipher with them.
    void KeyRandomly(std::mt19937& rng, std::uint32_t bits) {
        Bytes key(bits / 8);
        for (auto& b : key) b = std::uint8_t(rng());
        cipher->SetKey(key.data(), bits);
    }
    std::unique_ptr<TVC_blockcipher> cipher;
};

TEST_P(Contract, PassesItsSelfTest) { EXPECT_TRUE(cipher->RunSelfTest()); }

TEST_P(Contract, RefusesUseWithoutAKey) {
    std::uint8_t block[16] = {};
    EXPECT_THROW(cipher->EncryptBlock(block, block), EVC_blockcipher);
    EXPECT_THROW(cipher->DecryptBlock(block, block), EVC_blockcipher);
    // A zero-length buffer call must still be refused.
    EXPECT_THROW(cipher->EncryptBuffer(block, block, 0), EVC_blockcipher);
    std::mt19937 rng(1);
    KeyRandomly(rng, ProgramKeyBits());
    // Wipe after keying must bring the cipher back to its unkeyed state, in which block calls and
    // GetChainValue throw.
    cipher->Wipe();
    EXPECT_FALSE(cipher->Initialized());
    EXPECT_THROW(cipher->EncryptBlock(block, block), EVC_blockcipher);
    EXPECT_THROW(cipher->GetChainValue(block), EVC_blockcipher);
}

TEST_P(Contract, RefusesKeySizesOutsideItsRange) {
    // The 400-byte key gives SetKey up to 3200 bits to read.
    std::vector<std::uint8_t> key(400, 0x5A);
    const auto max = std::uint32_t(cipher->ClassMaxKeySize());
    // Sizes 0, 6 and max + 4 must each throw EVC_cipher and leave the cipher unkeyed; max itself
    // must then be accepted.
    for (std::uint32_t bits : {0u, 6u, max + 4}) EXPECT_THROW(cipher->SetKey(key.data(), bits), EVC_cipher) << bits;
    EXPECT_FALSE(cipher->Initialized());
    cipher->SetKey(key.data(), max);
    EXPECT_TRUE(cipher->Initialized());
}

TEST_P(Contract, DecryptInvertsEncryptInPlaceAndApart) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds use the program's key size, even rounds the class maximum.
        KeyRandomly(rng, round % 2 ? ProgramKeyBits() : std::uint32_t(cipher->ClassMaxKeySize()));
        Bytes plain(B()), apart(B()), inPlace(B());
        for (auto& b : plain) b = std::uint8_t(rng());
        cipher->EncryptBlock(plain.data(), apart.data());
        inPlace = plain;
        cipher->EncryptBlock(inPlace.data(), inPlace.data());
        ASSERT_EQ(apart, inPlace);
        // A block that encrypts to itself fails here.
        ASSERT_NE(apart, plain);
        cipher->DecryptBlock(inPlace.data(), inPlace.data());
        ASSERT_EQ(inPlace, plain);
    }
}

// Reads the chain value right after keying: it must equal the all-zero block encrypted under the
// new key.
TEST_P(Contract, DefaultInitVectorIsTheEncryptedZeroBlock) {
    std::mt19937 rng(3);
    KeyRandomly(rng, ProgramKeyBits());
    Bytes zero(B(), 0), e0(B()), cv(B());
    cipher->EncryptBlock(zero.data(), e0.data());
    cipher->GetChainValue(cv.data());
    EXPECT_EQ(cv, e0);
}

TEST_P(Contract, EveryModeRoundTripsAcrossOddSizes) {
    std::mt19937 rng(11);
    KeyRandomly(rng, ProgramKeyBits());
    Bytes plain(1000);
    for (auto& b : plain) b = std::uint8_t(rng());
    // Each mode starts from a restarted chain in both directions, so decryption begins from the
    // same chain value as encryption.
    for (auto mode : {cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR}) {
        cipher->CipherMode = mode;
        Bytes enc(plain.size()), dec(plain.size());
        cipher->RestartChain();
        std::size_t pos = 0;
        // The parts sum to 1000 bytes, and sizes such as 3 and 37 cut blocks in the middle, so
        // each mode must carry its state from one call to the next.
        for (std::uint32_t part : {3u, 16u, 37u, 8u, 936u}) {
            cipher->EncryptBuffer(plain.data() + pos, enc.data() + pos, part);
            pos += part;
        }
        cipher->RestartChain();
        pos = 0;
        for (std::uint32_t part : {3u, 16u, 37u, 8u, 936u}) {
            cipher->DecryptBuffer(enc.data() + pos, dec.data() + pos, part);
            pos += part;
        }
        EXPECT_EQ(dec, plain) << "mode " << mode;
        EXPECT_NE(enc, plain) << "mode " << mode;
    }
}

// Ciphers may run CBC over whole buffers in their own way (words in registers, several blocks
// decrypted side by side, processor-specific instructions): whatever the path, the bytes are
// those of the block function chained one block after the other, in place and apart, and a
// buffer split into two calls gives what one call gives.
TEST_P(Contract, CbcBuffersFollowTheBlockFunction) {
    std::mt19937 rng(13);
    KeyRandomly(rng, ProgramKeyBits());
    cipher->CipherMode = cmCBC;
    for (std::size_t blocks : {1u, 3u, 4u, 5u, 9u, 33u}) {
        // With B() = 16, each block count gives sizes of blocks * 16 and blocks * 16 + 15.
        for (std::size_t tail : {std::size_t(0), B() - 1}) {
            const std::size_t size = blocks * B() + tail;
            Bytes plain(size);
            for (auto& b : plain) b = std::uint8_t(rng());
            cipher->RestartChain();
            Bytes cv(B()), expected(size);
            cipher->GetChainValue(cv.data());
            std::size_t pos = 0;
            // Reference CBC: the plaintext is XORed into the chain value, the result is encrypted,
            // and that output is both the ciphertext and the next chain value.
            for (; pos + B() <= size; pos += B()) {
                for (std::size_t i = 0; i < B(); ++i) cv[i] ^= plain[pos + i];
                cipher->EncryptBlock(cv.data(), cv.data());
                std::copy(cv.begin(), cv.end(), expected.begin() + std::ptrdiff_t(pos));
            }
            // Tail bytes are XORed with the last chain value encrypted once more; with no tail,
            // the loop below writes nothing.
            cipher->EncryptBlock(cv.data(), cv.data());
            for (std::size_t i = 0; pos + i < size; ++i) expected[pos + i] = plain[pos + i] ^ cv[i];

            // first covers the whole blocks of half the count, e.g. 5 blocks of 16 give a first
            // call of 32 bytes and a second of 48 plus the tail. With 1 block the first call is
            // empty.
            const auto n = std::uint32_t(size), first = std::uint32_t((blocks / 2) * B());
            Bytes apart(size), inPlace = plain;
            cipher->RestartChain();
            cipher->EncryptBuffer(plain.data(), apart.data(), n);
            cipher->RestartChain();
            cipher->EncryptBuffer(inPlace.data(), inPlace.data(), first);
            cipher->EncryptBuffer(inPlace.data() + first, inPlace.data() + first, n - first);
            ASSERT_EQ(apart, expected) << blocks << " blocks + " << tail;
            ASSERT_EQ(inPlace, expected) << blocks << " blocks + " << tail << ", in place, in two calls";

            Bytes back(size);
            cipher->RestartChain();
            // Decrypting the reference ciphertext from a restarted chain must give the plaintext
            // back, in one call and in two.
            cipher->DecryptBuffer(expected.data(), back.data(), n);
            ASSERT_EQ(back, plain) << blocks << " blocks + " << tail;
            cipher->RestartChain();
            cipher->DecryptBuffer(inPlace.data(), inPlace.data(), first);
            cipher->DecryptBuffer(inPlace.data() + first, inPlace.data() + first, n - first);
            ASSERT_EQ(inPlace, plain) << blocks << " blocks + " << tail << ", in place, in two calls";
        }
    }
}

TEST_P(Contract, KeyingAgainForgetsTheOldKey) {
    std::mt19937 rng(5);
    Bytes block(B(), 0x42), first(B()), again(B());
    Bytes key(ProgramKeyBits() / 8);
    for (auto& b : key) b = std::uint8_t(rng());
    cipher->SetKey(key.data(), ProgramKeyBits());
    cipher->EncryptBlock(block.data(), first.data());
    // Keying with a random key and then with the first key again must give the first ciphertext,
    // so SetKey keeps nothing from the key it replaces.
    KeyRandomly(rng, ProgramKeyBits());
    cipher->SetKey(key.data(), ProgramKeyBits());
    cipher->EncryptBlock(block.data(), again.data());
    EXPECT_EQ(first, again);
}

// One Contract instance for each class name from CipherNames, named through TestName.
INSTANTIATE_TEST_SUITE_P(Ciphers, Contract, ::testing::ValuesIn(CipherNames()),
                         [](const auto& p) { return TestName(p.param); });

}  // namespace
}  // namespace vantrel
