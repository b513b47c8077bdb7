/*
 * Checks the eleven shred schemes that InitShredAlgorithms registers: their order, their pass
 * lists, their descriptions from a language file, and how ShredFile overwrites, reports, cancels
 * and deletes. The Shred helper records every progress call and, on the call for a pass's last
 * chunk, what the file then holds. Random passes are predicted by taking KISSSnapshot before the
 * shred and drawing from the snapshot. The fixture loads the English descriptions before each test
 * and calls DoneShredAlgorithms after it.
 */
#include "shred/ShredAlgorithms.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "TestFolder.h"
#include "i18n/LanguageManager.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"
#include "shred/KISSRandomGenerator.h"

namespace vantrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Call = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // done, total, processed

// A path that cannot be opened reads as no bytes.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string WriteBytes(const test::TestFolder& dir, const std::string& name, const Bytes& content) {
    return dir.Write(name, std::string(content.begin(), content.end()));
}

// Byte i is (i*7+3) mod 256, giving 3, 10, 17, ..., so the content varies from byte to byte.
Bytes Counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 7 + 3);
    return b;
}

// On Windows a shred shares the file with no other open, so what a pass left cannot be read
// from outside while it runs: there a test ends before it looks at the passes.
#ifdef _WIN32
#define SKIP_UNLESS_PASSES_ARE_VISIBLE() GTEST_SKIP() << "the file is open to no one else during a shred"
#else
// Elsewhere the file can be read during a shred, so the checks on each pass run.
#define SKIP_UNLESS_PASSES_ARE_VISIBLE() static_cast<void>(0)
#endif

// Shreds a file and keeps every progress call and what the file held after each pass (read
// back from inside the progress event that reports the pass's last chunk).
struct Recording {
    bool wiped = false;
    std::vector<Call> calls;
    std::vector<Bytes> afterPass;
};

Recording Shred(const TShredAlgorithm& scheme, const std::string& path, TCryptoCancelQuery cancel = nullptr) {
    Recording r;
    const std::int64_t size = FileSizeOf(path);
    auto progress = [&](std::int64_t done, std::int64_t total, std::int64_t processed, double seconds) {
        EXPECT_GE(seconds, 0.0);
        r.calls.emplace_back(done, total, processed);
        // done counts bytes over all passes, so done % size is the chunk's offset within its pass.
        // The chunk ends the pass when that offset plus its length, at most kWipeChunkSize,
        // reaches the size: for 65537 bytes, the call at done 65536 has offset 65536 and length 1.
        // An empty file gets no progress call, so size is never zero here.
        const std::int64_t p = done % size;
        if (p + std::min(kWipeChunkSize, size - p) == size) r.afterPass.push_back(ReadAll(path));
    };
    // A throw from ShredFile goes on to the caller, as the link test expects.
    r.wiped = scheme.ShredFile(path, cancel, progress);
    return r;
}

// What a pass list is, written the way the scheme table writes it: hex bytes for a fixed
// pattern, R for fresh random bytes, C for one random byte, I for the complement.
std::string Describe(const TPassList& passes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (i) out << "; ";
        // Each generator type is tried in turn; a type not listed adds nothing between its
        // separators.
        const TCharGenerator* g = passes[i].get();
        if (auto* hex = dynamic_cast<const THexGenerator*>(g)) {
            for (std::size_t j = 0; j < hex->Pattern().size(); ++j) {
                char b[4];
                // Only bytes after the first get a leading space, so a pattern reads as "92 49
                // 24".
                std::snprintf(b, sizeof b, j ? " %02X" : "%02X", unsigned(hex->Pattern()[j]));
                out << b;
            }
        } else if (auto* r = dynamic_cast<const TRandomGenerator*>(g)) {
            // A range other than 255 shows as R? (or C? below), so a wrong range fails the table
            // comparison.
            out << (r->Range() == 255 ? "R" : "R?");
        } else if (auto* c = dynamic_cast<const TRandomCharGenerator*>(g)) {
            out << (c->Range() == 255 ? "C" : "C?");
        } else if (dynamic_cast<const TInvertGenerator*>(g)) {
            out << "I";
        }
    }
    return out.str();
}

class ShredTest : public ::testing::Test {
protected:
    // VANTREL_BIN_DIR holds shreds1033.ini, whose [Algos] section keys each description by class
    // name, as the TGUTMANN check reads it.
    void SetUp() override { InitShredAlgorithms(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini"); }
    void TearDown() override { DoneShredAlgorithms(); }
    test::TestFolder dir;
};

TEST_F(ShredTest, RegistryHoldsTheSchemesInOrderWithTheirPasses) {
    // Indices matter: later tests take TZeroPass at 0, TRandPass at 1, TAntiSoftRecover at 2,
    // TNAVSOMF at 3, TDOD at 8 and TGUTMANN at 10.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"TZeroPass", "00"},
        {"TRandPass", "R"},
        {"TAntiSoftRecover", "C; 00"},
        {"TNAVSOMF", "FF; FF FF FF FD; R"},
        {"TNAVSORL", "R; FF FF FF E4; R"},
        {"TVSITR", "00; FF; 00; FF; 00; FF; AA"},
        {"TGOST", "R; R; R; 00; 00; 00"},
        {"TSchneier", "R; 00; R; R; R; R; R"},
        {"TDOD", "C; I; R; C; C; I; R"},
        {"TBEYNDDOD", "C; C; C; C; I; R; C; C; I; R; C; C; C"},
        {"TGUTMANN",
         "92 49 24; R; R; R; 55; AA; 92 49 24; 49 24 92; 24 92 49; 00; 11; 22; 33; 44; 55; 66; 77; 88; 99; AA; BB; CC; "
         "DD; EE; FF; 92 49 24; 49 24 92; 24 92 49; 6D B6 DB; B6 DB 6D; DB 6D B6; R; R; R; R"},
    };
    ASSERT_EQ(ShredAlgorithmList.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TShredAlgorithm& scheme = *ShredAlgorithmList[i];
        EXPECT_EQ(scheme.ClassName(), table[i].first) << i;
        EXPECT_EQ(Describe(scheme.CreatePasses()), table[i].second) << table[i].first;
        EXPECT_FALSE(GetShredDescription(scheme).empty()) << table[i].first;
    }
    EXPECT_EQ(GetShredDescription(*ShredAlgorithmList[10]),
              GetPrivateProfileString(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini", "Algos", "TGUTMANN", "?"));

    // The schemes stay reachable with the file missing, as the call on index 0 shows; only their
    // texts are empty.
    InitShredAlgorithms(dir.File("shreds9999.ini"));  // no such file: empty texts
    EXPECT_EQ(GetShredDescription(*ShredAlgorithmList[0]), "");
}

TEST_F(ShredTest, DescriptionsFileFollowsTheLanguageSetting) {
    InitShredAlgorithms(LanguageSetting());  // no options.ini: shreds1033.ini beside the program
    EXPECT_FALSE(GetShredDescription(*ShredAlgorithmList[10]).empty());
    // With a language id that has no descriptions file, all eleven schemes are still registered,
    // and Gutmann's text is empty.
    dir.Write("Vantrel/options.ini", "[Options]\nLanguageID=9999\n");
    InitShredAlgorithms(LanguageSetting());
    EXPECT_EQ(ShredAlgorithmList.size(), 11u);
    EXPECT_EQ(GetShredDescription(*ShredAlgorithmList[10]), "");
}

TEST_F(ShredTest, TenBytesUnderNavsoShowEveryPassAndAreDeleted) {
    const std::string path = WriteBytes(dir, "ten.bin", Counting(10));
    // The generator's state before the shred; the random pass is replayed from it, one value per
    // byte.
    TKISSState predicted = KISSSnapshot();
    const Recording r = Shred(*ShredAlgorithmList[3], path);

    EXPECT_TRUE(r.wiped);
    EXPECT_FALSE(FileExists(path));
    // The total is 3 passes of 10 bytes, and each pass is one chunk, so done runs 0, 10, 20.
    EXPECT_EQ(r.calls, (std::vector<Call>{{0, 30, 3}, {10, 30, 3}, {20, 30, 3}}));
    SKIP_UNLESS_PASSES_ARE_VISIBLE();
    ASSERT_EQ(r.afterPass.size(), 3u);
    EXPECT_EQ(r.afterPass[0], Bytes(10, 0xFF));
    // The four-byte pattern repeats and breaks off after two of its bytes.
    EXPECT_EQ(r.afterPass[1], (Bytes{0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF}));
    Bytes random(10);
    for (auto& b : random) b = std::uint8_t(predicted.Next() % 255);
    EXPECT_EQ(r.afterPass[2], random);
}

TEST_F(ShredTest, ChunksAre64KiBInEveryPass) {
    const std::int64_t K = 65536;
    struct Case {
        std::int64_t size;
        std::vector<Call> calls;  // under TAntiSoftRecover, two passes
    };
    // Chunks are K bytes, so K+1 bytes take a K chunk and a 1-byte chunk per pass: done runs 0, K,
    // K+1, 2K+1 over a total of 2K+2.
    const std::vector<Case> cases = {
        {K, {{0, 2 * K, K / 2}, {K, 2 * K, K / 2}}},
        {K + 1, {{0, 2 * K + 2, K / 2}, {K, 2 * K + 2, 0}, {K + 1, 2 * K + 2, K / 2}, {2 * K + 1, 2 * K + 2, 0}}},
        {1, {{0, 2, 0}, {1, 2, 0}}},
    };
    for (const auto& c : cases) {
        const std::string path = WriteBytes(dir, "chunks.bin", Counting(std::size_t(c.size)));
        const Recording r = Shred(*ShredAlgorithmList[2], path);
        EXPECT_TRUE(r.wiped);
        EXPECT_EQ(r.calls, c.calls) << c.size;
        SKIP_UNLESS_PASSES_ARE_VISIBLE();
        ASSERT_EQ(r.afterPass.size(), 2u);
        // The second pass of TAntiSoftRecover writes 00 over every byte, including the tail past
        // the first chunk.
        EXPECT_EQ(r.afterPass[1], Bytes(std::size_t(c.size), 0x00)) << c.size;
    }
}

TEST_F(ShredTest, GutmannPatternContinuesAcrossChunks) {
    const std::size_t size = 2 * 65536 + 5;
    const std::string path = WriteBytes(dir, "gutmann.bin", Counting(size));
    const Recording r = Shred(*ShredAlgorithmList[10], path);
    SKIP_UNLESS_PASSES_ARE_VISIBLE();
    // 65536 leaves 1 mod 3, so byte 65536 must be 49, the pattern's second byte; a pattern that
    // restarted at each chunk would put 92 there. Gutmann has 35 passes, so there is one snapshot
    // for each.
    ASSERT_EQ(r.afterPass.size(), 35u);
    const Bytes pattern = {0x92, 0x49, 0x24};
    Bytes expected(size);
    for (std::size_t i = 0; i < size; ++i) expected[i] = pattern[i % 3];
    EXPECT_EQ(r.afterPass[0], expected);
    EXPECT_EQ(r.afterPass[9], Bytes(size, 0x00));  // the first single-byte pass
}

TEST_F(ShredTest, DodComplementsTheRandomCharacterOfThePassBefore) {
    const std::size_t size = 65536 + 100;  // the complement is read back over two chunks
    const std::string path = WriteBytes(dir, "dod.bin", Counting(size));
    // One draw per C pass, in order, for the passes at indices 0, 3 and 4; the draw for index 3 is
    // skipped because no check needs it.
    TKISSState predicted = KISSSnapshot();
    const std::uint8_t c1 = std::uint8_t(predicted.Next() % 255);
    predicted.Next();
    const std::uint8_t c3 = std::uint8_t(predicted.Next() % 255);

    const Recording r = Shred(*ShredAlgorithmList[8], path);
    SKIP_UNLESS_PASSES_ARE_VISIBLE();
    ASSERT_EQ(r.afterPass.size(), 7u);
    EXPECT_EQ(r.afterPass[0], Bytes(size, c1));
    EXPECT_EQ(r.afterPass[1], Bytes(size, std::uint8_t(255 - c1)));
    EXPECT_EQ(r.afterPass[4], Bytes(size, c3));
    EXPECT_EQ(r.afterPass[5], Bytes(size, std::uint8_t(255 - c3)));
    EXPECT_TRUE(r.wiped);
}

TEST_F(ShredTest, CancelStopsAtOnceAndKeepsTheFile) {
    const Bytes original = Counting(65537);
    struct Case {
        int stopAtQuery;  // 1: before the first chunk
        Bytes expected;
    };
    Bytes firstChunkZeroed = original;
    std::fill(firstChunkZeroed.begin(), firstChunkZeroed.begin() + 65536, 0x00);
    // The cancel query runs once before each chunk. Stopping at query 2 lets the first 65536 zeros
    // of TZeroPass land and keeps the last byte, after one progress call.
    for (const Case& c : {Case{1, original}, Case{2, firstChunkZeroed}}) {
        const std::string path = WriteBytes(dir, "cancel.bin", original);
        int queries = 0;
        const Recording r = Shred(*ShredAlgorithmList[0], path, [&] { return ++queries == c.stopAtQuery; });
        EXPECT_FALSE(r.wiped);
        EXPECT_EQ(r.calls.size(), std::size_t(c.stopAtQuery - 1));
        EXPECT_EQ(ReadAll(path), c.expected) << c.stopAtQuery;
    }
}

TEST_F(ShredTest, EmptyFileIsDeletedWithoutProgress) {
    const std::string path = dir.Write("empty.txt", "");
    // Even Gutmann writes nothing to an empty file: it is deleted with no progress call, which
    // also keeps the helper's done % size away from a zero size.
    const Recording r = Shred(*ShredAlgorithmList[10], path);
    EXPECT_TRUE(r.wiped);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(FileExists(path));
}

#ifdef _WIN32
// A shred takes the file for itself alone: a file that another program holds open, for
// reading or exclusively, is left as it is.
TEST_F(ShredTest, FileOpenElsewhereIsNotTouched) {
    const std::string path = dir.Write("locked.txt", "keep me");
    for (const auto mode : {TFileMode::Read, TFileMode::ReadWriteExclusive}) {
        auto elsewhere = std::make_unique<TFileStream>(path, mode);
        try {
            ShredAlgorithmList[0]->ShredFile(path, nullptr, nullptr);
            ADD_FAILURE() << "shredded a file open elsewhere";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Code(), 32) << e.what();  // ERROR_SHARING_VIOLATION
        }
        // The other handle is closed before the content is read back, so the read itself meets no
        // sharing conflict.
        elsewhere.reset();
        EXPECT_EQ(dir.Read(path), "keep me");
    }
}
#else
TEST_F(ShredTest, FileLockedElsewhereIsNotTouched) {
    const std::string path = dir.Write("locked.txt", "keep me");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An exclusive flock held on another descriptor must make the shred throw before it writes.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_THROW(ShredAlgorithmList[0]->ShredFile(path, nullptr, nullptr), EFileError);
    ::close(fd);
    EXPECT_EQ(dir.Read(path), "keep me");
}
#endif

TEST_F(ShredTest, MissingFileAndFolderRaiseTheOpenError) {
    EXPECT_THROW(ShredAlgorithmList[0]->ShredFile(dir.File("none"), nullptr, nullptr), EFileError);
    std::filesystem::create_directory(dir.File("folder"));
    // A folder fails like a missing file and is not removed.
    EXPECT_THROW(ShredAlgorithmList[0]->ShredFile(dir.File("folder"), nullptr, nullptr), EFileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

#ifndef _WIN32
// Removing the link would pass for a shred while the content it leads to stays readable.
TEST_F(ShredTest, ALinkIsRefusedAndLeftAsItIsWithItsTarget) {
    const std::string target = dir.Write("target.txt", "the real content");
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_THROW(Shred(*ShredAlgorithmList[1], link), EFileError);
    // The link is still a link, so it was neither removed nor replaced.
    EXPECT_EQ(PathKindOf(link), TPathKind::Link);
    EXPECT_EQ(dir.Read(target), "the real content");
}
#endif

}  // namespace
}  // namespace vantrel
