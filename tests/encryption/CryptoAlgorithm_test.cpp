/*
 * Tests one Blowfish entry, TCryptoAlgorithm, on streams and files. EncryptStream cuts the body
 * into about a hundred progress chunks and asks for cancellation before each one. The tests also
 * cover the .enc header layout and how EncryptFile and DecryptFile choose output names. They check
 * refusals of names, links and existing targets, permission bits, and cleanup after a cancel.
 * EncryptRecording captures every progress report. CraftEnc writes .enc files through
 * EncryptStream under any stored name, so decryption can be handed names that EncryptFile itself
 * refuses. Any test that raises the global pass count puts it back to 1.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "SystemQuirks.h"
#include "TestFolder.h"
#include "base/PrintableText.h"
#include "crypto/ciphers/Blowfish.h"
#include "crypto/ciphers/SelfTest.h"
#include "encryption/CRC32Calc.h"
#include "encryption/CryptoAlgorithms.h"
#include "i18n/LanguageManager.h"
#include "platform/Stream.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TCryptoAlgorithm MakeBlowfish() {
    return TCryptoAlgorithm(std::make_unique<TVC_blowfish>(), ByteString::FromAscii("BFS"));
}

const ByteString kPassword = ByteString::FromAscii("Vantrel");

// One progress report: the bytes done so far, the total, and this chunk's amount after division by
// the pass count.
struct Chunk {
    std::int64_t done, total, processed;
};

// Encrypts `size` bytes of 'a' with a cancel that never stops. It returns the reports in order and
// restores the pass count to 1 before returning.
std::vector<Chunk> EncryptRecording(std::size_t size, int passCount = 1) {
    auto algo = MakeBlowfish();
    TMemoryStream in(Bytes(size, 0x61)), out;
    std::vector<Chunk> chunks;
    SetProgressPassCount(passCount);
    algo.EncryptStream(
        in, out, "a.txt", kPassword, [] { return false; },
        [&](std::int64_t d, std::int64_t t, std::int64_t p, double s) {
            // The last value of each report must never be negative.
            EXPECT_GE(s, 0.0);
            chunks.push_back({d, t, p});
        });
    SetProgressPassCount(1);
    return chunks;
}

TEST(StringCrc32, ChecksumOfTheUtf16Form) {
    std::uint32_t crc = 0;
    ASSERT_TRUE(StringCrc32("abc", crc));
    EXPECT_EQ(crc, 0xAD957AB0u);
    std::uint32_t kept = 1234;
    // An empty string gives false and leaves the output value as it was.
    EXPECT_FALSE(StringCrc32("", kept));
    EXPECT_EQ(kept, 1234u);
    // Non-ASCII names hash their UTF-16 code units, not their UTF-8 bytes.
    std::uint32_t utf8 = 0, umlaut = 0;
    // ü is U+00FC, whose UTF-16 code unit goes into the sum low byte first: FC 00.
    const std::uint8_t ue[] = {0xFC, 0x00};
    StringCrc32("\xC3\xBC", umlaut);
    EXPECT_EQ(umlaut, Crc32Update(0, ue, 2));
    // Both sums start from 0, so the two UTF-8 bytes C3 BC give a different sum than the one code
    // unit.
    EXPECT_NE(umlaut, Crc32Update(utf8, reinterpret_cast<const std::uint8_t*>("\xC3\xBC"), 2));
}

TEST(ProcessInChunks, CutsTheBodyIntoAboutAHundredChunks) {
    struct Case {
        std::size_t size, count, first, last;
    };
    // Chunks hold size/100 bytes but never fewer than 1, and any rest goes into a last, shorter
    // chunk. Below 200 bytes each byte is a chunk of its own, so 199 gives 199 chunks. 200 gives
    // 100 chunks of 2. 299 gives 149 chunks of 2 and a last one of 1, 150 in all. An empty body
    // gives no chunk at all.
    const Case cases[] = {
        {0, 0, 0, 0},     {1, 1, 1, 1},     {99, 99, 1, 1},   {100, 100, 1, 1},
        {199, 199, 1, 1}, {200, 100, 2, 2}, {299, 150, 2, 1}, {1000000, 100, 10000, 10000},
    };
    for (const auto& c : cases) {
        const auto chunks = EncryptRecording(c.size);
        ASSERT_EQ(chunks.size(), c.count) << c.size;
        if (c.count == 0) continue;
        EXPECT_EQ(chunks.front().processed, std::int64_t(c.first)) << c.size;
        EXPECT_EQ(chunks.back().processed, std::int64_t(c.last)) << c.size;
        // The last report's done and total both equal the whole size.
        EXPECT_EQ(chunks.back().done, std::int64_t(c.size));
        EXPECT_EQ(chunks.back().total, std::int64_t(c.size));
    }
}

TEST(ProcessInChunks, ProcessedAmountsAreDividedByThePassCount) {
    // 1000 bytes make chunks of 10, and 10/18 rounds down to 0. 3600 bytes make chunks of 36, and
    // 36/18 = 2.
    for (const auto& c : EncryptRecording(1000, 18)) EXPECT_EQ(c.processed, 0) << "chunks of 10 bytes";
    for (const auto& c : EncryptRecording(3600, 18)) EXPECT_EQ(c.processed, 2);
}

TEST(ProcessInChunks, CancelIsAskedBeforeEveryChunk) {
    auto algo = MakeBlowfish();
    TMemoryStream in(Bytes(500, 1)), out;
    int asked = 0;
    // 500 bytes make 100 chunks of 5. A cancel on the third query makes EncryptStream return
    // false. A count of exactly 3 shows it asks once per chunk and not again after stopping.
    EXPECT_FALSE(algo.EncryptStream(
        in, out, "a", kPassword, [&] { return ++asked == 3; }, nullptr));
    EXPECT_EQ(asked, 3);
    TMemoryStream in2(Bytes(500, 1)), out2;
    // Cancel is asked even before the first chunk, so nothing is processed.
    EXPECT_FALSE(algo.EncryptStream(
        in2, out2, "a", kPassword, [] { return true; }, nullptr))
        << "the first too";
}

TEST(EncFormat, HeaderLayout) {
    auto algo = MakeBlowfish();
    TMemoryStream in(Bytes(10, 0x41)), out;
    ASSERT_TRUE(algo.EncryptStream(in, out, "hello.txt", kPassword, nullptr, nullptr));
    const Bytes& d = out.Data();
    ASSERT_GE(d.size(), 11u);
    // The header opens with the entry's three-letter tag.
    EXPECT_EQ(std::string(d.begin(), d.begin() + 3), "BFS");
    std::uint32_t crc = 0;
    StringCrc32("hello.txt", crc);
    // Bytes 3 to 6 hold StringCrc32 of the name, little-endian. The top byte is widened first so
    // that shifting it by 24 stays unsigned.
    EXPECT_EQ(d[3] | d[4] << 8 | d[5] << 16 | std::uint32_t(d[6]) << 24, crc);
    // Bytes 7 to 10 hold the length of the stored name that follows, little-endian.
    const std::uint32_t n = d[7] | d[8] << 8 | d[9] << 16 | std::uint32_t(d[10]) << 24;
    EXPECT_EQ(n, 12u) << "Base64 of 9 bytes";
    // 11 header bytes, 12 name bytes and 10 body bytes: the body is as long as the plaintext.
    EXPECT_EQ(d.size(), 11 + n + 10);
}

TEST(EncFormat, AFullOutputIsAnErrorNotASuccess) {
    auto algo = MakeBlowfish();
    TMemoryStream in(Bytes(5000, 1)), out;
    // The write limit makes the output fail partway through a 5000-byte body. EncryptStream must
    // throw EStreamError then, not report success.
    out.SetWriteLimit(2000);
    EXPECT_THROW(algo.EncryptStream(in, out, "a", kPassword, nullptr, nullptr), EStreamError);
}

class EncFiles : public ::testing::Test {
protected:
    // Returns the path of the written file, which tests pass straight to EncryptFile.
    std::string Make(const std::string& name, const std::string& content) { return dir.Write(name, content); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Sorting the listing lets tests compare the exact set of names left in the folder.
        for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(test::U8Text(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TestFolder dir;
    TCryptoAlgorithm algo = MakeBlowfish();
};

// An .enc file holding `stored` as its name, written as `encName` in the test folder.
std::string CraftEnc(TCryptoAlgorithm& algo, test::TestFolder& dir, const std::string& encName,
                     const std::string& stored, const std::string& body) {
    // EncryptStream writes whatever name it is given into the header, so this can build .enc files
    // that EncryptFile would refuse to make.
    TMemoryStream in(Bytes(body.begin(), body.end())), out;
    algo.EncryptStream(in, out, stored, kPassword, nullptr, nullptr);
    return dir.Write(encName, std::string(out.Data().begin(), out.Data().end()));
}

TEST_F(EncFiles, RoundTripsUnderTheStoredNameInTheEncFilesFolder) {
    const std::string content(12345, 'x');
    // A non-ASCII name with a space, which must come back unchanged through the stored name.
    const std::string src = Make("Grüße 1.txt", content);
    ASSERT_EQ(algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
    const std::string first = dir.Read(src + ".enc");
    fs::remove(test::U8Path(src + ".enc"));
    ASSERT_EQ(algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
    // Encrypting the same file under the same password twice gives identical bytes.
    EXPECT_EQ(dir.Read(src + ".enc"), first) << "no random element";

    fs::create_directories(dir.File("sub"));
    // The .enc file is moved into sub/ and renamed. Decryption still writes the stored name "Grüße
    // 1.txt", in the .enc file's own folder.
    fs::rename(test::U8Path(src + ".enc"), dir.File("sub/renamed.enc"));
    ASSERT_EQ(algo.DecryptFile(dir.File("sub/renamed.enc"), kPassword, nullptr, nullptr, nullptr),
              TCryptoResult::Completed);
    EXPECT_EQ(dir.Read("sub/Grüße 1.txt"), content);
}

TEST_F(EncFiles, AWrongPasswordIsAskedAgainAndGivingUpLeavesNothing) {
    const std::string src = Make("a.txt", "secret");
    algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr);
    fs::remove(src);
    std::vector<std::string> asked;
    // The query gets the .enc path and answers false to give up. It is asked exactly once, and
    // only the .enc file remains.
    auto giveUp = [&](const std::string& f, ByteString&) {
        asked.push_back(f);
        return false;
    };
    EXPECT_EQ(algo.DecryptFile(src + ".enc", ByteString::FromAscii("wrong"), nullptr, nullptr, giveUp),
              TCryptoResult::GivenUp);
    EXPECT_EQ(asked, std::vector<std::string>{src + ".enc"});
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt.enc"});

    int tries = 0;
    // The first retry gives another wrong password and the second gives the right one, so the
    // query is asked twice before success.
    auto answer = [&](const std::string&, ByteString& pw) {
        pw = ++tries < 2 ? ByteString::FromAscii("still wrong") : kPassword;
        return true;
    };
    EXPECT_EQ(algo.DecryptFile(src + ".enc", ByteString::FromAscii("wrong"), nullptr, nullptr, answer),
              TCryptoResult::Completed);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(dir.Read(src), "secret");
}

TEST_F(EncFiles, CancelLeavesNoOutputAndAnExistingFileUntouched) {
    const std::string src = Make("big.bin", std::string(100000, 'b'));
    int chunks = 0;
    // 100000 bytes make chunks of 1000, and cancel stops the encryption after 50 of them.
    EXPECT_EQ(algo.EncryptFile(
                  src, kPassword, [&] { return ++chunks > 50; }, nullptr, nullptr),
              TCryptoResult::Cancelled);
    EXPECT_EQ(Names(), (std::vector<std::string>{"big.bin"})) << "no temporary file left";

    // Decrypting over an existing "big.bin" that is cancelled midway must leave that file's
    // content "kept" as it was.
    algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr);
    fs::remove(src);
    Make("big.bin", "kept");
    chunks = 0;
    EXPECT_EQ(algo.DecryptFile(
                  src + ".enc", kPassword, [&] { return ++chunks > 50; }, nullptr, nullptr),
              TCryptoResult::Cancelled);
    EXPECT_EQ(dir.Read("big.bin"), "kept");
}

// Every such name, and the .enc file's own name, decide the name the data comes back under;
// it always comes back, inside the .enc file's folder, with a notice naming both.
TEST_F(EncFiles, StoredNamesThatAreNotBareFileNamesAreRestoredUnderASafeName) {
    struct Case {
        std::string stored, encName, restored;
    };
    // The .enc file's own name, without its ".enc", is used when that rest passes the name check.
    // Otherwise the stored name is used after SanitizedStoredName. For example, "renamed" has no
    // ".enc", so "tab\there" comes back as "tab_here". The name ".enc" leaves nothing, so
    // "../evil.txt" becomes ".._evil.txt".
    const Case cases[] = {
        {"../evil.txt", "crafted.enc", "crafted"},
        {"sub/x", "crafted.enc", "crafted"},
        {"..", "crafted.enc", "crafted"},
        {".", "crafted.enc", "crafted"},
        {"line\nbreak", "crafted.enc", "crafted"},
        {"back\\slash", "crafted.enc", "crafted"},
        {"next\xC2\x85line", "crafted.enc", "crafted"},          // U+0085, a C1 control
        {"photo\xE2\x80\xAEgpj.exe", "crafted.enc", "crafted"},  // U+202E shows it as "photoexe.jpg"
        {"iso\xE2\x81\xA6late", "crafted.enc", "crafted"},       // U+2066
        {"bad\xFF\xFEutf8", "crafted.enc", "crafted"},           // not UTF-8 at all
        {"over\xC0\xAFlong", "crafted.enc", "crafted"},          // "/" in an overlong form
        {"sur\xED\xA0\x80rogate", "crafted.enc", "crafted"},     // a UTF-16 surrogate
#ifndef _WIN32                                                   // a Windows name is always Unicode
        {"caf\xE9.txt", "caf\xE9.txt.enc", "caf_.txt"},          // Latin-1: its own name will not do either
#endif
        {"tab\there", "renamed", "tab_here"},  // no ".enc" to take off
        {"../evil.txt", ".enc", ".._evil.txt"},
        {"..", "x.bin", "___"},
    };
    for (const auto& c : cases) {
        const std::string enc = CraftEnc(algo, dir, c.encName, c.stored, "body");
        TCryptFileJob job;
        // The job receives the path actually written and the notice text.
        EXPECT_EQ(algo.DecryptFile(enc, kPassword, nullptr, nullptr, nullptr, &job), TCryptoResult::Completed)
            << c.stored;
        EXPECT_EQ(dir.Read(c.restored), "body") << c.stored;
        EXPECT_EQ(job.output, dir.File(c.restored));
        // The notice names the .enc file escaped as PrintableName shows it, and the full restored
        // path.
        EXPECT_NE(job.notice.find(PrintableName(enc)), std::string::npos) << job.notice;
        EXPECT_NE(job.notice.find(dir.File(c.restored)), std::string::npos) << job.notice;
        // No case may write outside the test folder.
        EXPECT_FALSE(fs::exists(dir.File("../evil.txt")));
        // Every sanitized name must pass the same check that decryption applies.
        EXPECT_TRUE(IsSafeStoredName(SanitizedStoredName(c.stored))) << c.stored;
        fs::remove(test::U8Path(enc));
        fs::remove(test::U8Path(dir.File(c.restored)));
        // With both files removed the folder is empty, so no stray or temporary file was written.
        EXPECT_EQ(Names(), std::vector<std::string>{}) << c.stored;
    }
}

// What decryption would refuse as a stored name, encryption refuses before anything is
// written, so no .enc file is ever made whose name cannot come back.
TEST_F(EncFiles, EncryptionRefusesANameThatDecryptionCouldNotRestore) {
#ifdef _WIN32
    // Windows takes no name that is not Unicode or that holds a control character below 32.
    const char* const names[] = {"lrm\xE2\x80\x8E.txt", "del\x7F"};
#else
    // A Latin-1 byte, a tab, a left-to-right mark, a line break and DEL: names decryption would
    // not restore as they are.
    const char* const names[] = {"caf\xE9.txt", "tab\there", "lrm\xE2\x80\x8E.txt", "line\nbreak", "del\x7F"};
#endif
    for (const std::string name : names) {
        const std::string src = Make(name, "plain");
        TCryptFileJob job;
        // With deleteSource set, a refusal must keep the source too.
        job.deleteSource = true;
        try {
            algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr, &job);
            ADD_FAILURE() << name;
        } catch (const ERefusedFile& e) {
            // The message names the file as a message shows it: escaped.
            EXPECT_NE(std::string(e.what()).find(PrintableName(src)), std::string::npos) << e.what();
        }
        // Only the source remains: no .enc file was made and the source was not deleted.
        EXPECT_EQ(Names(), std::vector<std::string>{name});
        fs::remove(test::U8Path(src));
    }
}

TEST(StoredNames, OrdinaryNamesInAnyScriptAreSafe) {
    // Scripts other than Latin, an emoji, a leading dot and a double dot inside a name all pass
    // the check.
    for (const char* name : {"a.txt", ".bashrc", "Grüße.txt", "отчёт 2026.doc", "写真.jpg", "emoji 😀.png", "a..b"})
        EXPECT_TRUE(IsSafeStoredName(name)) << name;
}

TEST_F(EncFiles, DecryptingNeverReplacesTheEncFileItselfNorAnUnrelatedFile) {
    // "x.enc" encrypted, then renamed over its own name: its stored name is its own.
    const std::string self = Make("x.enc", "data");
    algo.EncryptFile(self, kPassword, nullptr, nullptr, nullptr);
    // Renaming x.enc.enc back to x.enc makes the stored name equal the .enc file's own name.
    fs::rename(self + ".enc", self);
    const std::string encrypted = dir.Read(self);
    try {
        algo.DecryptFile(self, kPassword, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "decrypted over itself";
    } catch (const ETargetExists& e) {
        EXPECT_NE(std::string(e.what()).find(self), std::string::npos) << e.what();
    }
    // The refused decryption left the .enc file byte for byte as it was.
    EXPECT_EQ(dir.Read(self), encrypted);

    // A crafted "photo.jpg.enc" storing the name of another file of the folder.
    const std::string precious = Make("precious.txt", "precious");
    // The crafted file stores "precious.txt", the name of an existing file with different content.
    const std::string photo = CraftEnc(algo, dir, "photo.jpg.enc", "precious.txt", "attack");
    try {
        algo.DecryptFile(photo, kPassword, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "replaced an unrelated file";
    } catch (const ETargetExists& e) {
        EXPECT_NE(std::string(e.what()).find(photo), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(precious), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read(precious), "precious");
    // The refusals leave nothing behind: neither output nor temporary files.
    EXPECT_EQ(Names(), (std::vector<std::string>{"photo.jpg.enc", "precious.txt", "x.enc"})) << "nothing left over";

    // The ordinary round trip replaces a file of its own name that holds the same, and
    // refuses one that differs: replacing it would leave no copy of it.
    Make("a.txt", "new");
    algo.EncryptFile(dir.File("a.txt"), kPassword, nullptr, nullptr, nullptr);
    // The existing "a.txt" holds the same bytes as the decrypted data, so it may be replaced.
    EXPECT_EQ(algo.DecryptFile(dir.File("a.txt.enc"), kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
    EXPECT_EQ(dir.Read("a.txt"), "new");
    Make("a.txt", "old");
    try {
        algo.DecryptFile(dir.File("a.txt.enc"), kPassword, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "replaced a file that differs";
    } catch (const ETargetExists& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("a.txt.enc")), std::string::npos) << e.what();
        // The message holds the target path followed by a space, not as part of a longer name.
        EXPECT_NE(std::string(e.what()).find(dir.File("a.txt") + " "), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("a.txt"), "old");
}

// report-v1.enc is an older report.enc renamed by the user: both store "report". One run
// writes "report" from the first and must not replace it with the second.
TEST_F(EncFiles, ARunNeverReplacesAFileItWroteItself) {
    const std::string report = Make("report", "version 1");
    algo.EncryptFile(report, kPassword, nullptr, nullptr, nullptr);
    fs::rename(dir.File("report.enc"), dir.File("report-v1.enc"));
    Make("report", "version 2");
    algo.EncryptFile(report, kPassword, nullptr, nullptr, nullptr);
    fs::remove(report);

    TRunOutputs run;
    // Both jobs share one TRunOutputs, which records each output of the run. That is how the
    // second job knows "report" was written by the first.
    TCryptFileJob first{&run};
    ASSERT_EQ(algo.DecryptFile(dir.File("report-v1.enc"), kPassword, nullptr, nullptr, nullptr, &first),
              TCryptoResult::Completed);
    TCryptFileJob second{&run};
    try {
        algo.DecryptFile(dir.File("report.enc"), kPassword, nullptr, nullptr, nullptr, &second);
        ADD_FAILURE() << "replaced the run's own output";
    } catch (const ETargetExists& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("report.enc")), std::string::npos) << e.what();
        // Here the target path is followed by a comma in the message.
        EXPECT_NE(std::string(e.what()).find(report + ","), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("report"), "version 1");
    EXPECT_TRUE(run.Contains(report));
    EXPECT_EQ(Names(), (std::vector<std::string>{"report", "report-v1.enc", "report.enc"}));

    // Encrypting never takes in what the run wrote, and never replaces an .enc file.
    TCryptFileJob again{&run};
    // A file this run wrote cannot be taken in as a source again.
    EXPECT_THROW(algo.EncryptFile(report, kPassword, nullptr, nullptr, nullptr, &again), ERefusedFile);
    const std::string notes = Make("notes", "this month");
    // An existing notes.enc is refused with a message naming it and "exists", and keeps its
    // content.
    const std::string old = Make("notes.enc", "last month's, under another password");
    try {
        algo.EncryptFile(notes, kPassword, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "replaced an existing .enc file";
    } catch (const ETargetExists& e) {
        EXPECT_NE(std::string(e.what()).find(old + " exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("notes.enc"), "last month's, under another password");
}

#ifndef _WIN32  // permission bits and umask; Windows keeps who may read a file elsewhere
TEST_F(EncFiles, TheEncFileIsNeverMoreOpenThanItsSource) {
    struct Case {
        fs::perms source;
        mode_t umask;
        fs::perms expected;
    };
    using P = fs::perms;
    // The result is the source bits masked by the umask. For example, 0666 & ~022 = 0644, 0644 &
    // ~077 = 0600, and 0640 & ~022 stays 0640.
    const Case cases[] = {
        {P(0600), 022, P(0600)}, {P(0640), 022, P(0640)}, {P(0666), 022, P(0644)}, {P(0644), 077, P(0600)}};
    const std::string src = Make("s.txt", "secret");
    for (const auto& c : cases) {
        fs::permissions(src, c.source);
        const mode_t old = ::umask(c.umask);
        EXPECT_EQ(algo.EncryptFile(src, kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
        ::umask(old);
        EXPECT_EQ(fs::status(src + ".enc").permissions(), c.expected) << std::oct << int(c.source);
        fs::remove(src + ".enc");
    }
}
#endif

// Deleting a link would delete the name and leave the file it points to, readable.
TEST_F(EncFiles, ALinkIsRefusedWhenItsSourceIsToBeDeleted) {
    const std::string target = Make("plain.txt", "readable");
    // Skipped under Wine, which cannot make the link.
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    fs::create_symlink(target, dir.File("link.txt"));
    TCryptFileJob job;
    job.deleteSource = true;
    try {
        algo.EncryptFile(dir.File("link.txt"), kPassword, nullptr, nullptr, nullptr, &job);
        ADD_FAILURE() << "encrypted a link for deletion";
    } catch (const ERefusedFile& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("link.txt") + " is a link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.txt", "plain.txt"}));
    // Without deleteSource the link is followed and its target encrypted.
    EXPECT_EQ(algo.EncryptFile(dir.File("link.txt"), kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed)
        << "kept sources are read through a link, as a copy would";
}

#ifndef _WIN32
TEST_F(EncFiles, DecryptedFilesAreNeverMoreOpenThanTheEncFile) {
    struct Case {
        fs::perms enc;
        mode_t umask;
        fs::perms expected;
    };
    using P = fs::perms;
    // The same mask rule, taken from the .enc file's bits. For example, 0666 under 022 gives 0644.
    const Case cases[] = {
        {P(0600), 022, P(0600)},
        {P(0640), 022, P(0640)},
        {P(0666), 022, P(0644)},
        {P(0644), 077, P(0600)},
    };
    // Crafted once, then each case decrypts it again and removes s.txt, so no target exists
    // beforehand.
    const std::string enc = CraftEnc(algo, dir, "s.enc", "s.txt", "secret");
    for (const auto& c : cases) {
        fs::permissions(enc, c.enc);
        const mode_t old = ::umask(c.umask);
        EXPECT_EQ(algo.DecryptFile(enc, kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
        ::umask(old);
        EXPECT_EQ(fs::status(dir.File("s.txt")).permissions(), c.expected) << std::oct << int(c.enc);
        fs::remove(dir.File("s.txt"));
    }
}
#endif

TEST_F(EncFiles, AFileTaggedAllIsDecryptedOnceByTheEntryItsKeyOpens) {
    // The fixture's own algo is not in the registry. AlgorithmAt needs it filled, so it is filled
    // here and emptied at the end.
    InitCryptoAlgorithms(LanguageSetting());
    const std::string src = Make("t.txt", "twofish");
    // Twofish is the second-to-last entry, "ALL" is the last, and Blowfish is the first.
    const int twofish = AlgorithmCount() - 2, blowfish = 0;
    for (int position : {twofish, blowfish}) {
        ASSERT_EQ(AlgorithmAt(position).EncryptFile(src, kPassword, nullptr, nullptr, nullptr),
                  TCryptoResult::Completed);
        std::string enc = dir.Read(src + ".enc");
        // Retagged "ALL", the file must still be opened by the one entry whose key works.
        enc.replace(0, 3, "ALL");
        Make("t.txt.enc", enc);
        fs::remove(src);
        int asked = 0;
        // The comma operator counts the query and then gives up by returning false.
        const auto query = [&](const std::string&, ByteString&) { return ++asked, false; };
        EXPECT_EQ(
            AlgorithmAt(AlgorithmCount() - 1).DecryptFile(dir.File("t.txt.enc"), kPassword, nullptr, nullptr, query),
            TCryptoResult::Completed);
        EXPECT_EQ(asked, 0) << "the given password opens it";
        EXPECT_EQ(dir.Read(src), "twofish");
        EXPECT_EQ(AlgorithmAt(AlgorithmCount() - 1)
                      .DecryptFile(dir.File("t.txt.enc"), ByteString::FromAscii("wrong"), nullptr, nullptr, query),
                  TCryptoResult::GivenUp);
        // With a wrong password the query is asked once for the whole file, not once per cipher
        // tried.
        EXPECT_EQ(asked, 1) << "asked once, not once per entry";
        fs::remove(dir.File("t.txt.enc"));
    }
    DoneCryptoAlgorithms();
}

TEST_F(EncFiles, DamagedHeadersAreReadErrors) {
    auto decrypt = [&](const std::string& content) {
        const std::string enc = Make("d.enc", content);
        try {
            algo.DecryptFile(enc, kPassword, nullptr, nullptr, nullptr);
            return std::string("no error");
        } catch (const EStreamError& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(decrypt("BF"), "Stream read error") << "ends inside the tag";
    // A name length of 0x7FFFFFFF, far beyond the file, must give a read error rather than an
    // attempt to hold that much.
    EXPECT_EQ(decrypt(std::string("BFS\0\0\0\0\xff\xff\xff\x7f", 11) + "AAAA"), "Stream read error")
        << "a name length beyond the file is not an allocation";
    // The header promises an 8-byte name, but only 4 bytes follow.
    EXPECT_EQ(decrypt(std::string("BFS\0\0\0\0\x08\0\0\0", 11) + "AAAA"), "Stream read error")
        << "ends inside the name";
}

TEST_F(EncFiles, AnEmptyFileGivesAHeaderOnlyAndDecryptsToAnEmptyFile) {
    const std::string src = Make("empty", "");
    int calls = 0;
    algo.EncryptFile(
        src, kPassword, nullptr, [&](auto...) { ++calls; }, nullptr);
    // An empty source gives no progress report.
    EXPECT_EQ(calls, 0);
    // The 11 header bytes plus 8 for "empty" (5 bytes, 8 in Base64), with no body.
    EXPECT_EQ(fs::file_size(src + ".enc"), 11u + 8u);
    fs::remove(src);
    ASSERT_EQ(algo.DecryptFile(src + ".enc", kPassword, nullptr, nullptr, nullptr), TCryptoResult::Completed);
    // Decrypting the header-only file still creates the file, with zero bytes.
    EXPECT_TRUE(fs::exists(src));
    EXPECT_EQ(fs::file_size(src), 0u);
}

}  // namespace
}  // namespace vantrel
