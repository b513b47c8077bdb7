// The encrypt and decrypt operations with delete-source: what a run may delete, and what it
// must keep because deleting it would lose data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "SystemQuirks.h"
#include "TestFolder.h"
#include "encryption/CryptoAlgorithms.h"
#include "i18n/LanguageManager.h"
#include "operations/OperationHost.h"
#include "operations/Operations.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

struct MessageHost : IOperationHost {
    bool AskPassword(const std::string&, ByteString&) override { return false; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Finish(TFilesIterationThread&) override {}
    void Release() override {}
    std::vector<std::string> messages;
};

class CryptOperations : public ::testing::Test {
protected:
    void SetUp() override { InitCryptoAlgorithms(LanguageSetting()); }
    void TearDown() override { DoneCryptoAlgorithms(); }
    template <class Op>
    std::unique_ptr<Op> Make(bool deleteSource) {
        auto op = std::make_unique<Op>();
        op->CryptoAlgorithm = &AlgorithmAt(0);
        op->PasswordBytes = ByteString::FromAscii("pw");
        op->DeleteSource = deleteSource;
        op->Host = &host;
        return op;
    }
    test::TestFolder dir;
    MessageHost host;
};

// A log appended to while it is encrypted: the output holds what was read, the source holds
// more, so the source stays.
TEST_F(CryptOperations, ASourceThatGrewWhileItWasReadIsKept) {
    const std::string log = dir.Write("app.log", std::string(100000, 'l'));
    auto op = Make<TEncrypt>(true);
    bool appended = false;
    op->OnProgress = [&](std::int64_t, std::int64_t, std::int64_t, double) {
        if (!appended) std::ofstream(log, std::ios::app | std::ios::binary) << "a line written meanwhile\n";
        appended = true;
    };
    op->ProcessFile(log);
    EXPECT_EQ(op->LastResult(), TItemResult::Skipped);
    EXPECT_NE(op->LastReason().find(log + " changed while it was being encrypted"), std::string::npos)
        << op->LastReason();
    EXPECT_EQ(dir.Read("app.log").size(), 100000u + 25u);
    EXPECT_TRUE(fs::exists(log + ".enc"));

    // Unchanged, it goes.
    fs::remove(log + ".enc");
    op->OnProgress = nullptr;
    op->ResetResult();
    op->ProcessFile(log);
    EXPECT_EQ(op->LastResult(), TItemResult::Done) << op->LastReason();
    EXPECT_FALSE(fs::exists(log));
}

#ifndef _WIN32  // permission bits; Windows keeps who may read a file elsewhere
TEST_F(CryptOperations, APrivateFileStaysPrivateThroughARoundTrip) {
    const std::string secret = dir.Write("secret.txt", "only mine");
    fs::permissions(secret, fs::perms(0600));
    auto enc = Make<TEncrypt>(true);
    enc->ProcessFile(secret);
    ASSERT_EQ(enc->LastResult(), TItemResult::Done) << enc->LastReason();
    EXPECT_EQ(fs::status(secret + ".enc").permissions(), fs::perms(0600));
    auto dec = Make<TDecrypt>(true);
    dec->ProcessFile(secret + ".enc");
    ASSERT_EQ(dec->LastResult(), TItemResult::Done) << dec->LastReason();
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms(0600));
    EXPECT_EQ(dir.Read("secret.txt"), "only mine");
}
#endif

TEST_F(CryptOperations, ALinkIsNeverTheSourceThatGetsDeleted) {
    const std::string plain = dir.Write("plain.txt", "readable");
    const std::string link = dir.File("link.txt");
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    fs::create_symlink(plain, link);
    auto op = Make<TEncrypt>(true);
    op->ProcessFile(link);
    EXPECT_EQ(op->LastResult(), TItemResult::Skipped);
    EXPECT_EQ(host.messages, std::vector<std::string>{op->LastReason()});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(dir.Read("plain.txt"), "readable");
    EXPECT_FALSE(fs::exists(link + ".enc"));
}

// Two versions of one report, the older renamed by the user, decrypted in one run.
TEST_F(CryptOperations, TwoEncFilesOfOneNameLeaveBothVersions) {
    const std::string report = dir.Write("report", "version 1");
    auto enc = Make<TEncrypt>(false);
    enc->ProcessFile(report);
    fs::rename(report + ".enc", dir.File("report-v1.enc"));
    dir.Write("report", "version 2");
    enc->ResetResult();
    enc = Make<TEncrypt>(true);
    enc->ProcessFile(report);
    ASSERT_EQ(enc->LastResult(), TItemResult::Done) << enc->LastReason();

    auto dec = Make<TDecrypt>(true);
    for (const char* name : {"report-v1.enc", "report.enc"}) {
        dec->ResetResult();
        dec->ProcessFile(dir.File(name));
    }
    EXPECT_EQ(dec->LastResult(), TItemResult::Skipped);
    EXPECT_NE(dec->LastReason().find(dir.File("report.enc")), std::string::npos) << dec->LastReason();
    EXPECT_EQ(dir.Read("report"), "version 1");
    EXPECT_TRUE(fs::exists(dir.File("report.enc"))) << "the refused file stays";
    EXPECT_FALSE(fs::exists(dir.File("report-v1.enc")));
    // The same run lists what it wrote when it walks the folder; it is not taken in.
    dec->ResetResult();
    dec->ProcessFile(report);
    EXPECT_EQ(dec->LastResult(), TItemResult::Skipped);
    EXPECT_EQ(dir.Read("report"), "version 1");
}

// One factory for every front end: the algorithm by its list position, and the progress
// counting every pass the algorithm makes over a file.
TEST_F(CryptOperations, MakeEncryptionTakesTheListPositionAndSetsThePassCount) {
    const int all = AlgorithmCount() - 1;
    for (const int position : {0, all}) {
        auto op = MakeEncryption(position, ByteString::FromAscii("pw"), true);
        ASSERT_NE(op, nullptr) << position;
        EXPECT_EQ(op->CryptoAlgorithm, &AlgorithmAt(position));
        EXPECT_EQ(op->PasswordBytes, ByteString::FromAscii("pw"));
        EXPECT_TRUE(op->DeleteSource);
        EXPECT_EQ(ProgressPassCount(), position == all ? all : 1) << position;
    }
    EXPECT_EQ(MakeDecryption(ByteString::FromAscii("pw"), false)->DeleteSource, false);
    EXPECT_EQ(ProgressPassCount(), 1);
    EXPECT_EQ(MakeEncryption(-1, {}, false), nullptr);
    EXPECT_EQ(MakeEncryption(AlgorithmCount(), {}, false), nullptr);
}

}  // namespace
}  // namespace vantrel
