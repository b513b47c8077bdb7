#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "base/SecureMemory.h"

namespace vantrel {
namespace {

#ifndef _WIN32  // the process's mappings as Linux shows them in /proc
// AddressSanitizer answers mlock itself and locks nothing, so there the pages cannot show it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerIgnoresLocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerIgnoresLocks = true;
#else
constexpr bool kSanitizerIgnoresLocks = false;
#endif
#else
constexpr bool kSanitizerIgnoresLocks = false;
#endif

// The VmFlags line of the mapping of /proc/self/smaps that holds the address.
std::string VmFlagsOf(const void* address) {
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= a && a < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line + " ";
        }
    }
    return {};
}

TEST(SecureMemory, APasswordsBytesStayOutOfCoreFilesAndSwap) {
    ByteString password = ByteString::FromAscii("correct horse battery staple");
    const std::string flags = VmFlagsOf(password.data());
    ASSERT_FALSE(flags.empty()) << "no mapping holds the bytes";
    EXPECT_NE(flags.find(" dd "), std::string::npos) << "left out of core files: " << flags;
    rlimit lock{};
    if (!kSanitizerIgnoresLocks && ::getrlimit(RLIMIT_MEMLOCK, &lock) == 0 && lock.rlim_cur >= 65536) {
        EXPECT_NE(flags.find(" lo "), std::string::npos) << "kept out of swap: " << flags;
    }
    EXPECT_EQ(password.View(), "correct horse battery staple");
}
#endif

TEST(SecureMemory, BlocksBeyondTheLockLimitAreStillHandedOut) {
    // Far more than RLIMIT_MEMLOCK's usual 8 MiB: locking fails, holding must not.
    ByteString big(64u << 20, 0x5a);
    EXPECT_EQ(big[big.size() - 1], 0x5a);
    ByteString grown = ByteString::FromAscii("ab");
    for (int i = 0; i < 5000; ++i) grown.push_back(std::uint8_t(i));
    EXPECT_EQ(grown.size(), 5002u);
    EXPECT_EQ(grown[0], 'a');
    EXPECT_EQ(grown[5001], std::uint8_t(4999));
}

}  // namespace
}  // namespace vantrel
