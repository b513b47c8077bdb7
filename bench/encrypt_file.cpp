// Whole-process figures for encrypting one file, to be timed from outside beside `cp`:
//   encrypt_file file   FILE   EncryptFile of FILE with Blowfish (writes FILE.enc)
//   encrypt_file cipher FILE   the same number of bytes through the cipher alone, in memory,
//                              8192 bytes per call: what the file path costs on top of
// Both print the peak resident size at the end, to show that memory does not grow with the
// file's size.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/Sha1.h"
#include "crypto/ciphers/Blowfish.h"
#include "encryption/CryptoAlgorithms.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
    using namespace vantrel;
    if (argc != 3 || (std::strcmp(argv[1], "file") != 0 && std::strcmp(argv[1], "cipher") != 0)) {
        std::fprintf(stderr, "usage: encrypt_file file|cipher FILE\n");
        return 2;
    }
    const std::string path = argv[2];
    const ByteString password = ByteString::FromAscii("benchmark");
    if (std::strcmp(argv[1], "file") == 0) {
        TCryptoAlgorithm algorithm(std::make_unique<TVC_blowfish>(), ByteString::FromAscii("BFS"));
        algorithm.EncryptFile(path, password, nullptr, nullptr, nullptr);
    } else {
        TVC_blowfish cipher;
        cipher.InitFromPassword(password, &TVC_sha1::Create);
        std::vector<std::uint8_t> buffer(8192, 0x5A);
        for (std::int64_t left = FileSizeOf(path); left > 0; left -= 8192)
            cipher.EncryptBuffer(buffer.data(), buffer.data(), std::uint32_t(left < 8192 ? left : 8192));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
