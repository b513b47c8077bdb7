// vantrel-cli as a user runs it: the built program on real files, without a terminal
// (setsid), so nothing waits for a typed password.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "crypto/ciphers/Blowfish.h"
#include "encryption/CryptoAlgorithms.h"
#include "platform/Storage.h"
#include "platform/Stream.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// status is -1 when the shell pipeline did not exit normally, as when it was killed by a signal.
struct Run {
    int status;
    std::string output;  // stdout and stderr together
};

// limitKiB > 0 caps the size of any file the program writes, standing for a full disk.
// `as` goes before the program, e.g. to run it as another user.
Run Cli(const std::string& args, int limitKiB = 0, const std::string& as = "") {
    // The command runs with a fixed VANTREL_CODEPAGE. timeout sends KILL after 300 seconds, and
    // setsid -w runs the program without a controlling terminal and waits for it; stdin is
    // /dev/null and stderr joins stdout. With limitKiB, sh sets ulimit -f and ignores SIGXFSZ
    // first, so a write over the limit fails with an error the program can report instead of
    // killing it. exec then replaces sh, so the status is the program's own.
    const std::string cli = as + std::string(VANTREL_BIN_DIR) + "/vantrel-cli " + args;
    // A run that hangs is killed, so the test fails instead of waiting for ever.
    const std::string command =
        "VANTREL_CODEPAGE=1252 timeout -s KILL 300 setsid -w " +
        (limitKiB ? "sh -c \"trap '' XFSZ; ulimit -f " + std::to_string(limitKiB) + "; exec " + cli + "\"" : cli) +
        " </dev/null 2>&1";
    // Reads until end of file, so the output is complete before pclose collects the status.
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status, which WIFEXITED and WEXITSTATUS decode.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

// Single quotes keep spaces, non-ASCII bytes and control characters in a path inside one shell
// argument.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

class CliTest : public ::testing::Test {
protected:
    // Writes the password and a line break into pw.txt, rewriting it on each call, and returns the
    // path.
    std::string Password(const std::string& text) { return dir.Write("pw.txt", text + "\n"); }
    test::TestFolder dir;
};

TEST_F(CliTest, EncryptThenDecryptGivesBackEveryFileByteForByte) {
    const std::string pw = Password("Schlüssel");
    std::vector<std::pair<std::string, std::string>> files;
    // Sizes sit on and beside multiples of 100, from an empty file to one million bytes.
    for (std::size_t size : {0, 1, 99, 100, 199, 200, 299, 1000000}) {
        std::string content(size, '\0');
        // A fixed pattern, so every run compares against the same bytes.
        for (std::size_t i = 0; i < size; ++i) content[i] = char((i * 7919) >> 3);
        const std::string name = "data/Grüße " + std::to_string(size) + ".bin";
        dir.Write(name, content);
        files.emplace_back(name, content);
    }
    // The algorithm is given by name, by number and as ALL; decrypt is not told which one was
    // used.
    for (const char* algorithm : {"BFS", "14", "ALL"}) {
        // --delete-source on both runs returns the folder to plain files only, so each algorithm
        // starts from the same state.
        auto r = Cli(std::string("encrypt -a ") + algorithm + " --delete-source --password-file " + Quote(pw) + " " +
                     Quote(dir.File("data")));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("8 files were encrypted"), std::string::npos) << r.output;
        for (const auto& [name, content] : files) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
        r = Cli("decrypt --delete-source --password-file " + Quote(pw) + " " + Quote(dir.File("data")));
        ASSERT_EQ(r.status, 0) << r.output;
        for (const auto& [name, content] : files) {
            EXPECT_EQ(dir.Read(name), content) << algorithm << " " << name;
            EXPECT_FALSE(fs::exists(dir.File(name + ".enc")));
        }
    }
}

TEST_F(CliTest, AWrongPasswordSkipsTheFileAndLeavesNoOutput) {
    dir.Write("a.txt", "secret");
    ASSERT_EQ(Cli("encrypt --password-file " + Quote(Password("right")) + " " + Quote(dir.File("a.txt"))).status, 0);
    fs::remove(dir.File("a.txt"));
    // The wrong password comes from rewriting pw.txt, the same file that held the right one.
    const auto r =
        Cli("decrypt --delete-source --password-file " + Quote(Password("wrong")) + " " + Quote(dir.File("a.txt.enc")));
    EXPECT_EQ(r.status, 1);
    // The failing file is named in the output.
    EXPECT_NE(r.output.find("a.txt.enc"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.File("a.txt")));
    EXPECT_TRUE(fs::exists(dir.File("a.txt.enc"))) << "the source stays when nothing was decrypted";
}

TEST_F(CliTest, FilesWithoutAKnownTagAreNamedAndTheRunGoesOn) {
    dir.Write("d/plain.txt", "not encrypted");
    dir.Write("d/x.txt", "hello");
    const std::string pw = Password("pw");
    ASSERT_EQ(Cli("encrypt --password-file " + Quote(pw) + " " + Quote(dir.File("d/x.txt"))).status, 0);
    fs::remove(dir.File("d/x.txt"));
    // The failure on plain.txt, which has no tag, does not stop the run; status is 1 because of
    // that one failure.
    const auto r = Cli("decrypt --password-file " + Quote(pw) + " " + Quote(dir.File("d")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Encryption algorithm for " + dir.File("d/plain.txt") + " not found"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1 file was decrypted"), std::string::npos)
        << "only the files that were done: " << r.output;
    EXPECT_EQ(dir.Read("d/x.txt"), "hello");
}

// x.enc is encrypted into x.enc.enc, which is renamed back to x.enc. The name stored inside is
// therefore x.enc, and decrypting would write over its own source.
TEST_F(CliTest, DecryptingIntoItsOwnNameIsRefusedAndTheEncFileStays) {
    const std::string pw = Password("pw");
    const std::string x = dir.Write("x.enc", "data\n");
    ASSERT_EQ(Cli("encrypt --password-file " + Quote(pw) + " " + Quote(x)).status, 0);
    fs::rename(x + ".enc", x);
    const std::string encrypted = dir.Read(x);
    const auto r = Cli("decrypt --delete-source --password-file " + Quote(pw) + " " + Quote(x));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(x), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("0 file was decrypted"), std::string::npos) << r.output;
    // The file is byte for byte what it was, even with --delete-source.
    EXPECT_EQ(dir.Read(x), encrypted);
}

TEST_F(CliTest, APipeInAFolderNeitherHangsTheRunNorStopsIt) {
    dir.Write("d/a", "a");
    // Opening a FIFO for reading blocks until a writer comes; the timeout in Cli turns such a hang
    // into a failed test.
    ASSERT_EQ(::mkfifo(dir.File("d/p").c_str(), 0600), 0);
    // The pipe is met both inside d and named on its own, while the regular file in d is still
    // encrypted.
    const auto r = Cli("encrypt --password-file " + Quote(Password("pw")) + " " + Quote(dir.File("d")) + " " +
                       Quote(dir.File("d/p")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(dir.File("d/p") + " is not a regular file"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1 file was encrypted"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir.File("d/a.enc")));
}

// Status 2 marks usage errors: no command, an unknown command, an unknown algorithm and an unknown
// option.
TEST_F(CliTest, UsageErrorsAndListings) {
    EXPECT_EQ(Cli("").status, 2);
    EXPECT_EQ(Cli("frobnicate").status, 2);
    EXPECT_EQ(Cli("encrypt -a XYZ x").status, 2);
    EXPECT_EQ(Cli("encrypt --bogus x").status, 2);
    EXPECT_EQ(Cli("--help").status, 0);
    const auto list = Cli("algorithms");
    EXPECT_EQ(list.status, 0);
    // Listings are tab-separated: number, short name, long name, then more fields.
    EXPECT_NE(list.output.find("17\tTFS\tTWOFISH\t"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("18\tALL\tAll at once\t"), std::string::npos);
    const auto self = Cli("selftest");
    EXPECT_EQ(self.status, 0) << self.output;
    EXPECT_EQ(std::count(self.output.begin(), self.output.end(), '\n'), 19) << "eighteen ciphers and SHA-1";
    EXPECT_EQ(self.output.find("FAILED"), std::string::npos);
}

TEST_F(CliTest, ShredOverwritesAndRemovesEveryFileUnderAFolder) {
    dir.Write("s/a", std::string(70000, 'a'));
    // The nested file checks that subfolders are walked too.
    dir.Write("s/deep/b", "b");
    // --yes: the test folder may lie on a solid-state disk, which would be asked about.
    const auto r = Cli("shred --yes -s TDOD " + Quote(dir.File("s")));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir.File("s/a")));
    EXPECT_FALSE(fs::exists(dir.File("s/deep/b")));
    // A scheme number the program does not accept is a usage error.
    EXPECT_EQ(Cli("shred -s 11 x").status, 2);
    const auto list = Cli("schemes");
    // Schemes are listed in the same tab-separated form as algorithms.
    EXPECT_NE(list.output.find("10\tTGUTMANN\tGuttman algorithm\t"), std::string::npos) << list.output;
}

// A link, met in a folder or named, is not shredded, not counted as shredded, and said so.
TEST_F(CliTest, ShreddingLeavesLinksAndWhatTheyPointToAndSaysSo) {
    // The link in s is met while walking, and named is given directly; both point outside the
    // shredded folder.
    dir.Write("s/a", "a");
    dir.Write("outside/secret", "keep me");
    fs::create_symlink(dir.File("outside/secret"), dir.File("s/link"));
    fs::create_symlink(dir.File("outside/secret"), dir.File("named"));
    const auto r = Cli("shred " + Quote(dir.File("s")) + " " + Quote(dir.File("named")));
    // Status 1 comes from the two skipped links, even though the one regular file was shredded.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("1 file was shredded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(dir.File("s/link") + " is a link"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(dir.File("named") + " is a link"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("2 files skipped"), std::string::npos) << r.output;
    // The target of both links keeps its contents.
    EXPECT_EQ(dir.Read("outside/secret"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.File("s/link")));
    EXPECT_TRUE(fs::is_symlink(dir.File("named")));
    EXPECT_FALSE(fs::exists(dir.File("s/a")));
}

// A folder without read permission (root reads every folder, so then the run is a normal
// user's) is a skipped item with its reason, not a gap in a run that says it did everything.
TEST_F(CliTest, AFolderThatCannotBeListedIsReportedAndItsFilesKept) {
    // u/a is shredded, but u/locked/f must survive because its folder cannot be listed.
    dir.Write("u/a", "a");
    const std::string kept = dir.Write("u/locked/f", "kept");
    fs::create_directories(dir.File("cfg"));
    std::string as;
    // As root, everything the run touches goes to nobody, and the test folder is made passable but
    // not listable by others. The run then starts through setpriv as nobody, with a config folder
    // of its own that it can write to.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const char* p : {"u", "u/a", "u/locked", "u/locked/f", "cfg"})
            ASSERT_EQ(::chown(dir.File(p).c_str(), nobody->pw_uid, nobody->pw_gid), 0) << p;
        ::chmod(dir.Path().c_str(), 0711);
        as = "setpriv --reuid=nobody --regid=" + std::to_string(nobody->pw_gid) +
             " --clear-groups env XDG_CONFIG_HOME=" + Quote(dir.File("cfg")) + " ";
    }
    ::chmod(dir.File("u/locked").c_str(), 0300);
    // The folder was set to 0300 just above: the owner may enter and write it but not list it.
    // Mode 0700 comes back right after, so the folder can be read again.
    const auto r = Cli("shred " + Quote(dir.File("u")), 0, as);
    ::chmod(dir.File("u/locked").c_str(), 0700);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("1 file was shredded"), std::string::npos) << r.output;
    // The locked folder is reported with a trailing slash.
    EXPECT_NE(r.output.find("The folder " + dir.File("u/locked/") + " could not be listed"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir.File("u/a")));
    EXPECT_EQ(dir.Read(kept), "kept");
}

TEST_F(CliTest, HideAndShowBehindTheMainPassword) {
    dir.Write("h/f", "x");
    fs::create_directories(dir.File("h/folder"));
    const std::string main = Password("main");
    // A file and a folder given with a trailing slash are hidden in one run.
    auto r =
        Cli("hide --password-file " + Quote(main) + " " + Quote(dir.File("h/f")) + " " + Quote(dir.File("h/folder/")));
    ASSERT_EQ(r.status, 0) << r.output;
    // The .hidden file in h lists each hidden name on its own line.
    EXPECT_EQ(dir.Read("h/.hidden"), "f\nfolder\n");
    r = Cli("hidden");
    // hidden lists index, kind and path, tab-separated, and the folder keeps its slash.
    EXPECT_EQ(r.output, "0\tfile\t" + dir.File("h/f") + "\n1\tfolder\t" + dir.File("h/folder/") + "\n");

    const std::string before = dir.Read("Vantrel/base.dat");
    EXPECT_EQ(before.find("main"), std::string::npos) << "only a hash of the main password is stored";
    r = Cli("show --password-file " + Quote(dir.Write("bad.txt", "Main\n")) + " --all");
    EXPECT_EQ(r.status, 1) << "letter case counts";
    EXPECT_EQ(dir.Read("Vantrel/base.dat"), before) << "a wrong password changes nothing";

    // Index 1 is the folder, so only f remains in .hidden.
    r = Cli("show --password-file " + Quote(main) + " 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.Read("h/.hidden"), "f\n");
    // Index 5 names no item, which is a usage error.
    EXPECT_EQ(Cli("show --password-file " + Quote(main) + " 5").status, 2) << "no such item";
    r = Cli("show --password-file " + Quote(main) + " --all");
    ASSERT_EQ(r.status, 0) << r.output;
    // Once nothing is hidden, .hidden itself is removed and the listing is empty.
    EXPECT_FALSE(fs::exists(dir.File("h/.hidden")));
    EXPECT_EQ(Cli("hidden").output, "");
}

// A record of hidden items that cannot be read is kept under a new name and the user told
// where; the next main password given is said to become the new one.
TEST_F(CliTest, ADamagedStoreIsKeptAsideAndReported) {
    // The store holds bytes that form no readable record.
    const std::string garbage =
        "\x7f"
        "ELF garbage\n[Item0\nFilePa";
    dir.Write("Vantrel/base.dat", garbage);
    dir.Write("h/f", "x");
    const auto r = Cli("hide --password-file " + Quote(Password("anything")) + " " + Quote(dir.File("h/f")));
    // The hide still succeeds, starting a new store.
    EXPECT_EQ(r.status, 0) << r.output;
    const auto at = r.output.find(dir.File("Vantrel/base.dat.damaged-"));
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("shown by hand"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("becomes the new one"), std::string::npos) << r.output;
    // The aside path is cut from the output. The search for its end starts one past the length of
    // base.dat's path, which skips the dot before damaged-, and stops at the next '.', space or
    // line break.
    const std::string aside =
        r.output.substr(at, r.output.find_first_of(". \n", at + dir.File("Vantrel/base.dat").size() + 1) - at);
    EXPECT_EQ(dir.Read(aside), garbage) << aside;
    // The new store holds only the item this run hid.
    EXPECT_EQ(Cli("hidden").output, "0\tfile\t" + dir.File("h/f") + "\n");
}

// A limitKiB of 1000 is far below the 3,000,000-byte source, so writing the .enc fails part way.
TEST_F(CliTest, AFullDiskIsAnErrorAndLeavesNoPartialOutput) {
    const std::string src = dir.Write("big.bin", std::string(3000000, 'q'));
    const auto r = Cli("encrypt --delete-source --password-file " + Quote(Password("pw")) + " " + Quote(src), 1000);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Cannot write file " + src + ".enc"), std::string::npos) << r.output;
    EXPECT_EQ(dir.Read(src).size(), 3000000u) << "the source stays";
    EXPECT_FALSE(fs::exists(src + ".enc"));
    // Any temporary .part name left in the test folder fails the test.
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << "no temporary file left";
}

// report-v1.enc is an older report.enc that the user renamed: both store "report".
TEST_F(CliTest, TwoEncFilesOfOneNameNeverCostAVersion) {
    // Both versions use the same password, so either file could be decrypted.
    const std::string pw = Password("pw");
    dir.Write("d/report", "version 1\n");
    ASSERT_EQ(Cli("encrypt --password-file " + Quote(pw) + " " + Quote(dir.File("d/report"))).status, 0);
    fs::rename(dir.File("d/report.enc"), dir.File("d/report-v1.enc"));
    dir.Write("d/report", "version 2\n");
    ASSERT_EQ(Cli("encrypt --delete-source --password-file " + Quote(pw) + " " + Quote(dir.File("d/report"))).status,
              0);
    // Decrypting the folder writes d/report from report-v1.enc and refuses report.enc because
    // d/report then exists; status 1 reports that refusal.
    const auto r = Cli("decrypt --delete-source --password-file " + Quote(pw) + " " + Quote(dir.File("d")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(dir.File("d/report.enc") + " was not decrypted: " + dir.File("d/report") + ","),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1 file was decrypted"), std::string::npos) << r.output;
    EXPECT_EQ(dir.Read("d/report"), "version 1\n");
    ASSERT_TRUE(fs::exists(dir.File("d/report.enc"))) << "version 2 is still there";
    // Moving the first result away frees d/report, and the refused file then decrypts on its own.
    fs::rename(dir.File("d/report"), dir.File("report-1"));
    EXPECT_EQ(Cli("decrypt --password-file " + Quote(pw) + " " + Quote(dir.File("d/report.enc"))).status, 0);
    EXPECT_EQ(dir.Read("d/report"), "version 2\n");
}

TEST_F(CliTest, EncryptingNeverReplacesAnEncFileItDidNotWrite) {
    // notes.enc is made with another password, as if left from an earlier run.
    dir.Write("d/notes", "last month\n");
    ASSERT_EQ(Cli("encrypt --password-file " + Quote(Password("other")) + " " + Quote(dir.File("d/notes"))).status, 0);
    const std::string old = dir.Read("d/notes.enc");
    dir.Write("d/notes", "this month\n");
    // Password() rewrites pw.txt, so this run uses pw while the one before used other.
    const auto r = Cli("encrypt --delete-source --password-file " + Quote(Password("pw")) + " " + Quote(dir.File("d")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(dir.File("d/notes") + " was not encrypted: " + dir.File("d/notes.enc") + " exists already"),
              std::string::npos)
        << r.output;
    // The refused source keeps its new contents even with --delete-source.
    EXPECT_EQ(dir.Read("d/notes"), "this month\n");
    // The old .enc file was a file of the folder like any other: encrypted once more, and
    // only then deleted.
    EXPECT_FALSE(fs::exists(dir.File("d/notes.enc")));
    // Decrypting notes.enc.enc gives back the old notes.enc byte for byte, and that file still
    // opens with its own password.
    ASSERT_EQ(Cli("decrypt --delete-source --password-file " + Quote(Password("pw")) + " " +
                  Quote(dir.File("d/notes.enc.enc")))
                  .status,
              0);
    EXPECT_EQ(dir.Read("d/notes.enc"), old);
    fs::remove(dir.File("d/notes"));
    EXPECT_EQ(Cli("decrypt --password-file " + Quote(Password("other")) + " " + Quote(dir.File("d/notes.enc"))).status,
              0);
    EXPECT_EQ(dir.Read("d/notes"), "last month\n");
}

// Latin-1, a tab, U+200E, a line break, DEL: names that no .enc file may store.
TEST_F(CliTest, NamesThatCannotComeBackAreNeverEncryptedAndOldEncFilesStillOpen) {
    const std::string pw = Password("pw");
    // Each name is written into d and must come out untouched.
    const std::string names[] = {"caf\xE9.txt", "a\tb", "lrm\xE2\x80\x8E", "line\nbreak", "del\x7F"};
    for (const auto& name : names) dir.Write("d/" + name, "plain");
    const auto r = Cli("encrypt --delete-source --password-file " + Quote(pw) + " " + Quote(dir.File("d")));
    EXPECT_EQ(r.status, 1) << r.output;
    // All five are skipped, and the run says so.
    EXPECT_NE(r.output.find("5 files skipped"), std::string::npos) << r.output;
    for (const auto& name : names) {
        EXPECT_EQ(dir.Read("d/" + name), "plain") << name;
        EXPECT_FALSE(fs::exists(dir.File("d/" + name + ".enc"))) << name;
    }

    // An .enc file that an older version made of such a name opens, under a name that works.
    TCryptoAlgorithm blowfish(std::make_unique<TVC_blowfish>(), ByteString::FromAscii("BFS"));
    TMemoryStream in(std::vector<std::uint8_t>{'o', 'l', 'd'}), out;
    blowfish.EncryptStream(in, out, "caf\xE9.txt", ByteString::FromAscii("pw"), nullptr, nullptr);
    const std::string enc = dir.Write("e/caf\xE9.txt.enc", std::string(out.Data().begin(), out.Data().end()));
    const auto d = Cli("decrypt --delete-source --password-file " + Quote(pw) + " " + Quote(enc));
    EXPECT_EQ(d.status, 0) << d.output;
    // The byte that cannot be kept becomes '_', and the output names the new path.
    EXPECT_NE(d.output.find("it was decrypted as " + dir.File("e/caf_.txt")), std::string::npos) << d.output;
    EXPECT_EQ(dir.Read("e/caf_.txt"), "old");
    EXPECT_FALSE(fs::exists(enc));
}

TEST_F(CliTest, PrivateFilesStayPrivateAndLinksAreNeverTheDeletedSource) {
    const std::string pw = Password("pw");
    const std::string secret = dir.Write("secret.txt", "mine\n");
    // Owner-only permissions carry over to the .enc file and back to the decrypted file.
    fs::permissions(secret, fs::perms(0600));
    ASSERT_EQ(Cli("encrypt --delete-source --password-file " + Quote(pw) + " " + Quote(secret)).status, 0);
    EXPECT_EQ(fs::status(secret + ".enc").permissions(), fs::perms(0600));
    ASSERT_EQ(Cli("decrypt --delete-source --password-file " + Quote(pw) + " " + Quote(secret + ".enc")).status, 0);
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms(0600));

    // A link given as the source is refused even with --delete-source; the link and its target
    // stay.
    fs::create_symlink(secret, dir.File("link.txt"));
    const auto r = Cli("encrypt --delete-source --password-file " + Quote(pw) + " " + Quote(dir.File("link.txt")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(dir.File("link.txt") + " is a link"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("0 file was encrypted"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_symlink(dir.File("link.txt")));
    EXPECT_EQ(dir.Read("secret.txt"), "mine\n");
}

// Cli runs without a terminal and with stdin from /dev/null, so with no password option there is
// nothing to ask.
TEST_F(CliTest, NoPasswordWithoutATerminalIsAFailureNotAGuess) {
    dir.Write("a.txt", "x");
    const auto r = Cli("encrypt " + Quote(dir.File("a.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.File("a.txt.enc")));
}

// Ctrl-C reaches a run through the process's own signal handler: the run stops at its next
// chunk, leaves nothing half-written, and its exit status says it did not finish.
TEST_F(CliTest, AnInterruptStopsTheRunAndLeavesNoPartialOutput) {
    const std::string pw = Password("pw");
    // 32 MiB with ALL keeps the run busy long enough to be interrupted part way.
    const std::string src = dir.Write("big.bin", std::string(32 << 20, 'q'));
    const std::string log = dir.File("log.txt");
    // The child is started directly rather than through Cli, so its pid is known for /proc and for
    // kill.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setsid();
        // The child gets its own session, stdin from /dev/null, and both outputs in log.txt.
        const int in = ::open("/dev/null", O_RDONLY), out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // If exec fails, the child leaves with 127 at once and never runs the rest of the test.
        const std::string cli = std::string(VANTREL_BIN_DIR) + "/vantrel-cli";
        ::execl(cli.c_str(), cli.c_str(), "encrypt", "-a", "ALL", "--password-file", pw.c_str(), src.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // True if any .part name is left in the test folder.
    auto partial = [&] {
        for (const auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().find(".part") != std::string::npos) return true;
        return false;
    };
    // Interrupted once the source is open, so the handler is in place.
    auto reading = [&] {
        std::error_code ec;
        // The error code keeps a vanished process or a closed descriptor from throwing.
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == src) return true;
        return false;
    };
    int raw = 0;
    bool exited = false;
    // Polls every millisecond for up to 60000 tries, about a minute, and stops early if the child
    // has already exited.
    for (int i = 0; i < 60000 && !reading(); ++i) {
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            exited = true;
            break;
        }
        ::usleep(1000);
    }
    ASSERT_FALSE(exited) << "the run ended before it could be interrupted: " << dir.Read(log);
    ::kill(pid, SIGINT);
    // Waits for the child to end after SIGINT.
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    const std::string output = dir.Read(log);
    ASSERT_TRUE(WIFEXITED(raw)) << "the signal is handled, not fatal: " << output;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << output;
    EXPECT_NE(output.find("vantrel-cli: cancelled; 0 file was encrypted"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(src + ".enc"));
    EXPECT_FALSE(partial()) << "no temporary file left";
    // The source is left at full size.
    EXPECT_EQ(dir.Read(src).size(), std::size_t(32) << 20);
}

// What the program wrote holds no control character but its own line breaks.
bool OnlyLineBreaks(const std::string& output) {
    // Bytes from 0x80 up are allowed, so valid UTF-8 passes.
    for (unsigned char c : output)
        if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
    return true;
}

TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
    // The name has control characters, a line break and .enc, but the file has no tag, so decrypt
    // must name it in an error.
    dir.Write("d/bell\a\x1b]0;owned\a\x1b[2J\nfake line.enc", "no tag");
    auto r = Cli("decrypt --password-file " + Quote(Password("pw")) + " " + Quote(dir.File("d")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("bell\\x07\\x1B]0;owned\\x07\\x1B[2J\\nfake line.enc"), std::string::npos) << r.output;
    EXPECT_TRUE(OnlyLineBreaks(r.output)) << r.output;

    // A missing file named with a bell and a tab, so the error names it.
    r = Cli("encrypt --password-file " + Quote(Password("pw")) + " " + Quote(dir.File("gone\a\tx")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("gone\\x07\\tx"), std::string::npos) << r.output;
    EXPECT_TRUE(OnlyLineBreaks(r.output)) << r.output;
}

// tmpfs stands for all storage where overwriting in place misses earlier copies.
TEST_F(CliTest, ShreddingWhereOverwritingMissesCopiesWarnsOnceAndNeedsAYes) {
    // mkdtemp replaces the X's in place, and a failure skips the test.
    std::string shm = "/dev/shm/vantrel-test-XXXXXX";
    if (!::mkdtemp(shm.data())) GTEST_SKIP() << "no /dev/shm here";
    // TRemove deletes the folder whenever the test leaves, skips included.
    struct TRemove {
        std::string path;
        ~TRemove() { fs::remove_all(path); }
    } remove{shm};
    // Without tmpfs, the warning under test would not appear.
    if (OverwriteConcernOf(shm).kind != TOverwriteConcernKind::Memory) GTEST_SKIP() << "/dev/shm is not tmpfs here";
    for (const char* name : {"/a", "/b"}) std::ofstream(shm + name) << "secret";
    // Without --yes the run warns and shreds nothing: status 1, and both files remain.
    auto r = Cli("shred " + Quote(shm));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(shm + " is in memory (tmpfs), not on a disk"), std::string::npos) << r.output;
    // find equals rfind only when tmpfs appears once, even though two files are on it.
    EXPECT_EQ(r.output.find("tmpfs"), r.output.rfind("tmpfs")) << "once per file system: " << r.output;
    EXPECT_NE(r.output.find("nothing was shredded; give --yes"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shm + "/a") && fs::exists(shm + "/b"));

    // With --yes the files go, yet the warning still appears once.
    r = Cli("shred --yes " + Quote(shm + "/a") + " " + Quote(shm + "/b"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(shm + "/a is in memory (tmpfs)"), std::string::npos) << "still told: " << r.output;
    EXPECT_EQ(r.output.find("tmpfs"), r.output.rfind("tmpfs")) << r.output;
    EXPECT_FALSE(fs::exists(shm + "/a") || fs::exists(shm + "/b"));
}

}  // namespace
}  // namespace vantrel
