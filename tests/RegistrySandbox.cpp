// On Windows the registry is the system's own: the whole test run works on a key of its own,
// below which HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE are served, and which
// is removed when the run ends. (On POSIX the stand-in file lies in each test's data folder.)
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/Registry.h"

namespace vantrel::test {
namespace {

class RegistrySandbox : public ::testing::Environment {
public:
    void SetUp() override { RedirectRegistryRoots(Key()); }
    void TearDown() override {
        RedirectRegistryRoots("");
        DeleteRegistryKey("HKEY_CURRENT_USER", Key());
    }

private:
    static std::string Key() { return "Software\\VantrelTests\\" + std::to_string(::GetCurrentProcessId()); }
};

const auto* const sandbox = ::testing::AddGlobalTestEnvironment(new RegistrySandbox);

}  // namespace
}  // namespace vantrel::test

#endif
