/*
 * Tests the global algorithm registry, which InitCryptoAlgorithms fills and DoneCryptoAlgorithms
 * empties around each test. It holds 18 cipher entries in a fixed order, then an "ALL" entry with
 * no cipher of its own, and entries are found by position or by three-letter tag. Round trips go
 * through EncryptFile and DecryptFile, and the tag at the front of each .enc file picks the entry
 * that decrypts it. The pass count is global: tests raise it to 18 for the "ALL" entry and put it
 * back to 1 right after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "encryption/CryptoAlgorithms.h"
#include "i18n/LanguageManager.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Presents a C string as the bytes FindAlgorithmByTag reads a tag from.
const std::uint8_t* Tag(const char* t) { return reinterpret_cast<const std::uint8_t*>(t); }

class AlgorithmRegistry : public ::testing::Test {
protected:
    void SetUp() override { InitCryptoAlgorithms(LanguageSetting()); }
    void TearDown() override { DoneCryptoAlgorithms(); }
    // Each test gets its own folder for the files it writes and reads.
    test::TestFolder dir;
};

TEST_F(AlgorithmRegistry, NineteenEntriesInTheirFixedOrder) {
    const char* tags[] = {"BFS", "CS1", "CS2", "DES", "3DE", "ICE", "TIC", "IC2", "IDE", "MAR",
                          "MI1", "RC2", "RC5", "RC6", "RIJ", "SER", "TEA", "TFS", "ALL"};
    ASSERT_EQ(AlgorithmCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(AlgorithmAt(i).Tag().View(), tags[i]);
        if (i < 18) {
            ASSERT_NE(AlgorithmAt(i).Cipher(), nullptr);
            // Every cipher entry starts with no key set and in CBC mode.
            EXPECT_FALSE(AlgorithmAt(i).Cipher()->Initialized());
            EXPECT_EQ(AlgorithmAt(i).Cipher()->CipherMode, cmCBC);
        }
    }
    // The "ALL" entry holds no cipher. The 18 passes and the Twofish tag it leaves, both shown
    // below, come from the cipher entries run one after another.
    EXPECT_EQ(AlgorithmAt(18).Cipher(), nullptr);
    EXPECT_EQ(AlgorithmBoxText(0), "Blowfish");
    EXPECT_EQ(AlgorithmBoxText(18), "All at once");
    EXPECT_EQ(ProgressPassCount(), 1);
}

TEST_F(AlgorithmRegistry, FindsEntriesByTheirExactTag) {
    EXPECT_EQ(AlgorithmPosition(*FindAlgorithmByTag(Tag("TFS"))), 17);
    EXPECT_EQ(AlgorithmPosition(*FindAlgorithmByTag(Tag("ALL"))), 18);
    // Tags are matched exactly and case-sensitively, so lowercase "tfs" finds nothing.
    EXPECT_EQ(FindAlgorithmByTag(Tag("tfs")), nullptr);
    EXPECT_EQ(FindAlgorithmByTag(Tag("XYZ")), nullptr);
}

TEST_F(AlgorithmRegistry, DescriptionsComeFromTheFileOfTheLanguage) {
    for (int i = 0; i < AlgorithmCount(); ++i)
        EXPECT_FALSE(GetAlgorithmDescription(AlgorithmAt(i)).empty()) << AlgorithmBoxText(i);
    DoneCryptoAlgorithms();
    // Language 9999 has no description file, so after reinitialising, the descriptions come back
    // empty.
    dir.Write("Vantrel/options.ini", "[Options]\nLanguageID=9999\n");
    InitCryptoAlgorithms(LanguageSetting());  // cryptos9999.ini does not exist beside the program
    EXPECT_EQ(GetAlgorithmDescription(AlgorithmAt(0)), "");
}

TEST_F(AlgorithmRegistry, EveryEntryRoundTripsAWholeFile) {
    std::string content;
    // Each byte is i*31 mod 251, so it lies in 0..250. For example, i=1 gives 31 and i=9 gives
    // 279-251=28.
    for (int i = 0; i < 5000; ++i) content += char(i * 31 % 251);
    for (int i = 0; i < AlgorithmCount(); ++i) {
        const std::string src = dir.Write("file.bin", content);
        auto& algorithm = AlgorithmAt(i);
        // The "ALL" entry runs 18 passes, so its progress is counted against 18. The count goes
        // back to 1 before the next entry.
        SetProgressPassCount(i == 18 ? 18 : 1);
        ASSERT_EQ(algorithm.EncryptFile(src, ByteString::FromAscii("pw"), nullptr, nullptr, nullptr),
                  TCryptoResult::Completed);
        SetProgressPassCount(1);
        fs::remove(src);
        const std::string enc = src + ".enc";
        // The first bytes of the .enc file are its tag. For the "ALL" entry that tag is "TFS",
        // position 17, the last cipher of the chain, so that entry decrypts it.
        auto* byTag = FindAlgorithmByTag(reinterpret_cast<const std::uint8_t*>(dir.Read(enc).data()));
        ASSERT_NE(byTag, nullptr);
        EXPECT_EQ(AlgorithmPosition(*byTag), i == 18 ? 17 : i) << "all at once leaves the Twofish file";
        ASSERT_EQ(byTag->DecryptFile(enc, ByteString::FromAscii("pw"), nullptr, nullptr, nullptr),
                  TCryptoResult::Completed);
        EXPECT_EQ(dir.Read(src), content) << AlgorithmBoxText(i);
        fs::remove(enc);
    }
}

TEST_F(AlgorithmRegistry, AllAtOnceReportsEighteenPassesAndACancelLeavesNothing) {
    const std::string src = dir.Write("f.bin", std::string(3600, 'z'));
    std::int64_t processed = 0;
    int chunks = 0;
    SetProgressPassCount(18);
    AlgorithmAt(18).EncryptFile(
        src, ByteString::FromAscii("pw"), nullptr,
        [&](std::int64_t, std::int64_t, std::int64_t p, double) {
            processed += p;
            ++chunks;
        },
        nullptr);
    // 3600 bytes make 100 chunks of 36 per pass, so 18 passes give 1800 callbacks. Each chunk
    // reports 36/18 = 2.
    EXPECT_EQ(chunks, 18 * 100);
    EXPECT_EQ(processed, 18 * 100 * (36 / 18)) << "each 36-byte chunk counts 2";

    fs::remove(src + ".enc");
    int asked = 0;
    // Cancel is asked once per chunk, 100 times per pass. It first answers yes on query 251, which
    // falls in the third pass, partway through the chain.
    EXPECT_EQ(AlgorithmAt(18).EncryptFile(
                  src, ByteString::FromAscii("pw"), [&] { return ++asked > 250; }, nullptr, nullptr),
              TCryptoResult::Cancelled);
    SetProgressPassCount(1);
    EXPECT_FALSE(fs::exists(src + ".enc")) << "a cancelled chain leaves no output";
    // Only the source may remain: neither the .enc file nor any file between passes of the chain.
    for (const auto& e : fs::directory_iterator(dir.Path()))
        if (e.is_regular_file()) {
            EXPECT_EQ(e.path().filename(), "f.bin") << "no temporary file left";
        }
}

}  // namespace
}  // namespace vantrel
