// The yardstick for encrypting many small files with their sources deleted: only what any
// durable encryption of a file must do, and nothing of ours. For each file of the folder, in
// name order: read it, write as many bytes as our output of it holds under a temporary name
// beside it, flush them to the disk, rename the temporary file to the output's name, flush the
// folder so that the name is on the disk before the source goes, and delete the source.
//   durable_small_files FOLDER [HEADER_BYTES]
// HEADER_BYTES is what an output holds beyond its source (default: ours for a source of
// FOLDER's names: 11 bytes and the Base64 of the encrypted name). Prints the files and the
// microseconds a file. The outputs are named NAME.enc, so that a second run meets the same
// folder as ours does.
//   durable_small_files [--keep-sources] [--share K/N] FOLDER [HEADER_BYTES]
// --keep-sources leaves the sources, as an encryption without delete-source does; --share K/N
// takes only every N-th file of the name order from the K-th on (K from 0), so that N
// processes started together on one folder share it as N lanes of ours do: the disk's own
// gain from N writers at once.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "durable_small_files: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// What our .enc file holds beyond the source: tag, checksum, length, and the Base64 of the
// name's 8-bit CFB encryption (as long as the name).
std::size_t OurHeaderBytes(const std::string& name) { return 11 + 4 * ((name.size() + 2) / 3); }

void WriteAll(int fd, const char* p, std::size_t n, const std::string& name) {
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) Die("write " + name);
        p += put;
        n -= std::size_t(put);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool keepSources = false, usage = false;
    unsigned share = 0, shares = 1;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--keep-sources") == 0) {
            keepSources = true;
        } else if (std::strcmp(argv[arg], "--share") == 0 && arg + 1 < argc &&
                   std::sscanf(argv[arg + 1], "%u/%u", &share, &shares) == 2 && share < shares) {
            ++arg;
        } else {
            usage = true;
            break;
        }
    }
    if (usage || arg >= argc) {
        std::fprintf(stderr, "usage: durable_small_files [--keep-sources] [--share K/N] FOLDER [HEADER_BYTES]\n");
        return 2;
    }
    std::string folder = argv[arg];
    if (folder.back() != '/') folder += '/';
    const long header = arg + 1 < argc ? std::atol(argv[arg + 1]) : -1;

    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) Die("opendir " + folder);
    while (dirent* e = ::readdir(dir))
        // Hidden names are the temporary files of another process working on the folder.
        if (e->d_type == DT_REG && e->d_name[0] != '.' && std::strstr(e->d_name, ".enc") == nullptr)
            names.emplace_back(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    std::vector<std::string> mine;
    for (std::size_t i = share; i < names.size(); i += shares) mine.push_back(std::move(names[i]));
    names = std::move(mine);

    const auto start = std::chrono::steady_clock::now();
    std::vector<char> buffer;
    for (const auto& name : names) {
        const std::string source = folder + name;
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) Die("open " + source);
        std::size_t size = 0;
        for (;;) {
            buffer.resize(size + 65536);
            const ssize_t got = ::read(in, buffer.data() + size, 65536);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Die("read " + source);
            if (got == 0) break;
            size += std::size_t(got);
        }
        ::close(in);
        const std::size_t extra = header >= 0 ? std::size_t(header) : OurHeaderBytes(name);
        buffer.resize(size + extra);

        const std::string temp = folder + "." + name + ".part";
        const std::string target = source + ".enc";
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) Die("create " + temp);
        WriteAll(out, buffer.data(), buffer.size(), temp);
        if (::fdatasync(out) != 0) Die("fdatasync " + temp);
        if (::close(out) != 0) Die("close " + temp);
        if (::rename(temp.c_str(), target.c_str()) != 0) Die("rename " + temp);
        const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d < 0 || ::fsync(d) != 0) Die("fsync " + folder);
        ::close(d);
        if (!keepSources && ::unlink(source.c_str()) != 0) Die("unlink " + source);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files, %.1f us a file\n", names.size(),
                names.empty() ? 0.0 : seconds * 1e6 / double(names.size()));
    return 0;
}
