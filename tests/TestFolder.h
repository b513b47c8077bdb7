#pragma once

// A private temporary folder for one test: XDG_CONFIG_HOME points into it while the object
// lives (so the data folder is <Path()>Vantrel/), and everything in it is removed at the end.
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
#endif

namespace vantrel::test {

// A path from our UTF-8 text. A narrow std::string handed to std::filesystem or a file stream
// is read in the ANSI code page on Windows, which turns every non-ASCII name into another one.
inline std::filesystem::path U8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 text of a path, as the program names files.
inline std::string U8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TestFolder {
public:
#ifdef _WIN32
    // Windows: a fresh folder under the temporary folder, named with "\\" as the system names
    // paths. VANTREL_APPDATA stands for the roaming folder while it lives.
    TestFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; path_.empty(); ++attempt) {
            const auto folder = base / ("vantrel-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder)) path_ = U8Text(folder) + "\\";
            if (attempt == 100) throw std::runtime_error("no temporary folder could be made");
        }
        if (const char* old = std::getenv("VANTREL_APPDATA")) oldConfigHome_ = old;
        ::_putenv_s("VANTREL_APPDATA", path_.c_str());
    }
    ~TestFolder() {
        ::_putenv_s("VANTREL_APPDATA", oldConfigHome_ ? oldConfigHome_->c_str() : "");
        std::error_code ec;
        std::filesystem::remove_all(U8Path(path_), ec);
    }
    static bool IsAbsolute(const std::string& name) { return U8Path(name).is_absolute(); }
#else
    TestFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern + "/";
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome_ = old;
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    }
    ~TestFolder() {
        if (oldConfigHome_)
            ::setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(U8Path(path_), ec);
    }
    static bool IsAbsolute(const std::string& name) { return name.starts_with("/"); }
#endif
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder itself, ending with "/".
    const std::string& Path() const { return path_; }
    // Where the program's data folder lies while XDG_CONFIG_HOME points here.
#ifdef _WIN32
    std::string DataFolder() const { return path_ + "Vantrel\\"; }
#else
    std::string DataFolder() const { return path_ + "Vantrel/"; }
#endif
#ifdef _WIN32
    // A name inside the folder, its "/" written as the system's "\\", as the program writes it.
    std::string File(std::string name) const {
        for (char& c : name)
            if (c == '/') c = '\\';
        return path_ + name;
    }
#else
    std::string File(const std::string& name) const { return path_ + name; }
#endif

    std::string Write(const std::string& name, const std::string& content) const {
        const std::string full = File(name);
        std::filesystem::create_directories(U8Path(full).parent_path());
        std::ofstream(U8Path(full), std::ios::binary) << content;
        return full;
    }
    // Whole content of a file given by name inside the folder or by absolute path.
    std::string Read(const std::string& name) const {
        std::ifstream in(U8Path(IsAbsolute(name) ? name : File(name)), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string path_;
    std::optional<std::string> oldConfigHome_;  // the variable that names the roaming folder
};

}  // namespace vantrel::test
