// SIGQUIT while vantrel-cli holds a password: no core file may carry it. Windows has neither
// the signal nor core files.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestFolder.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

TEST(CoreDump, QuittingWhileThePasswordIsReadLeavesNoCore) {
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    if (core.rlim_max == 0) GTEST_SKIP() << "core files are forbidden here anyway";

    test::TestFolder dir;
    dir.Write("a.txt.enc", "not really encrypted");
    const std::string fifo = dir.File("password");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cli = std::string(VANTREL_BIN_DIR) + "/vantrel-cli";
    const std::string target = dir.File("a.txt.enc");

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As "ulimit -c unlimited" in the folder: a core pattern of "core" would land here.
        rlimit all = core;
        all.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &all);
        if (::chdir(dir.Path().c_str()) != 0) ::_exit(127);
        ::setsid();
        ::execl(cli.c_str(), cli.c_str(), "decrypt", "--password-file", fifo.c_str(), target.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // The program opens the password file; give it the password without the line's end, so
    // that it holds the text and waits for more.
    const std::string secret = "Kx9-CoreSecret-quail";
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0) << "vantrel-cli never opened the password file";
    ASSERT_EQ(::write(fd, secret.data(), secret.size()), ssize_t(secret.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGQUIT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fd);

    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(status)) << "a core was written while the password was held";
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        if (e.path().filename().string().rfind("core", 0) != 0) continue;
        const std::string content = dir.Read(e.path().string());
        EXPECT_EQ(content.find(secret), std::string::npos) << e.path() << " holds the password";
    }
}

}  // namespace
}  // namespace vantrel
#endif
