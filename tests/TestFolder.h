#pragma once

// A private temporary folder for one test: the roaming data root (XDG_CONFIG_HOME, on Windows
// VANTREL_APPDATA) points into it while the object lives (so the data folder is
// <Path()>Vantrel/), and everything in it is removed at the end.
//
//   test::TestFolder dir;
//   dir.Write("a.ini", "[S]\nk=v\n");
//   EXPECT_EQ(dir.Read("a.ini"), ...);

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

#include "platform/FileLock.h"

namespace vantrel::test {

// A UTF-8 name as a path: a narrow std::string would be read in the ANSI code page on Windows.
inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

class TestFolder {
public:
#ifdef _WIN32
    static constexpr const char* kRootVariable = "VANTREL_APPDATA";
    TestFolder() {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; path_.empty(); ++attempt) {
            const std::filesystem::path candidate = temp / ("vantrel-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                const std::u8string name = candidate.u8string();
                path_ = std::string(reinterpret_cast<const char*>(name.data()), name.size()) + "/";
            }
            if (attempt > 100) throw std::runtime_error("no temporary folder in the temporary files' folder");
        }
        oldConfigHome_ = EnvironmentValue(kRootVariable);
        SetEnvironmentValue(kRootVariable, path_.substr(0, path_.size() - 1));
    }
#else
    static constexpr const char* kRootVariable = "XDG_CONFIG_HOME";
    TestFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern + "/";
        oldConfigHome_ = EnvironmentValue(kRootVariable);
        SetEnvironmentValue(kRootVariable, pattern);
    }
#endif
    ~TestFolder() {
        if (oldConfigHome_)
            SetEnvironmentValue(kRootVariable, *oldConfigHome_);
        else
            UnsetEnvironmentValue(kRootVariable);
        std::error_code ec;
        std::filesystem::remove_all(PathOf(path_), ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder itself, ending with "/".
    const std::string& Path() const { return path_; }
    // Where the program's data folder lies while XDG_CONFIG_HOME points here.
    std::string DataFolder() const { return path_ + "Vantrel/"; }
    std::string File(const std::string& name) const { return path_ + name; }

    std::string Write(const std::string& name, const std::string& content) const {
        const std::string full = File(name);
        std::filesystem::create_directories(PathOf(full).parent_path());
        std::ofstream(PathOf(full), std::ios::binary) << content;
        return full;
    }
    // Whole content of a file given by name inside the folder or by absolute path.
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name.starts_with("/") || PathOf(name).is_absolute() ? name : File(name)),
                         std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string path_;
    std::optional<std::string> oldConfigHome_;
};

}  // namespace vantrel::test
