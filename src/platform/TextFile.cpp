/*
 * Turns text files into UTF-8, choosing the encoding by byte-order mark or else the system ANSI
 * code page, and reads key files as lines each ending in CR LF. ReadLinesWithCrLf reads the bytes
 * and passes them to DecodeLinesWithCrLf. That function decodes through DecodeText and rebuilds
 * the line ends. Each step wipes its temporary buffer with SecureZero. ReadFileBytes has an
 * unbounded form and a form that refuses files above a size limit.
 */
#include "platform/TextFile.h"

#include "base/SecureMemory.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace vantrel {

namespace {

// Reads byte pairs from "from" onward, and an odd last byte is dropped. Example: "FF FE 41 00"
// read from 2 as little-endian gives a=0x41, b=0x00, which is 0x0041. The caller must pass a from
// no larger than bytes.size().
std::u16string Utf16Of(std::string_view bytes, std::size_t from, bool bigEndian) {
    std::u16string text;
    text.reserve((bytes.size() - from) / 2);
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
        text.push_back(char16_t(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return text;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
    // The UTF-8 mark is only cut off, and the rest is passed through without checking. Both UTF-16
    // marks are two bytes long, so reading starts at 2.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(Utf16Of(bytes, 2, false));
    if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(Utf16Of(bytes, 2, true));
    return AnsiToUtf8(ByteString(bytes.begin(), bytes.end()), SystemAnsiCodePage());
}

std::string ReadFileBytes(const std::string& path) {
    TFileStream file(path, TFileMode::Read);
    // The buffer is sized from the file once. Read may return less than asked, so the loop
    // continues until the buffer is full or Read returns 0. The resize covers a file that shrank.
    // Bytes a growing file adds after the size was taken are not read.
    std::string bytes(std::size_t(file.Size()), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

std::string ReadFileBytes(const std::string& path, std::int64_t maxBytes) {
    TFileStream file(path, TFileMode::Read);
    // Refused before anything is read.
    if (file.Size() > maxBytes)
        throw EFileError("Cannot read file " + path + ": larger than " + std::to_string(maxBytes) + " bytes",
                         kFileTooLargeCode);
    std::string bytes;
    char chunk[65536];
    // The file may grow while it is read; the bound holds all the same.
    while (std::int64_t(bytes.size()) <= maxBytes) {
        const std::size_t n = file.Read(chunk, sizeof chunk);
        if (n == 0) return bytes;
        bytes.append(chunk, n);
    }
    throw EFileError("Cannot read file " + path + ": larger than " + std::to_string(maxBytes) + " bytes",
                     kFileTooLargeCode);
}

std::string DecodeLinesWithCrLf(const std::string& bytes) {
    // A key file is a password: every copy is wiped, and the result has room enough (every
    // line break may become two bytes) that it is never reallocated behind our back.
    std::string text = DecodeText(bytes);
    std::string joined;
    // The worst case is every byte an LF, each becoming CR LF, plus a final CR LF. So text of n
    // bytes never exceeds 2n+2.
    joined.reserve(text.size() * 2 + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        // A CR LF pair counts as one break. Example: "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n". Text
        // that already ends in a break gets no extra CR LF, and empty text stays empty.
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            joined.append(text, i, std::string::npos).append("\r\n");
            break;
        }
        joined.append(text, i, end - i).append("\r\n");
        i = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    // The decoded copy is wiped before returning. Only joined leaves this function.
    SecureZero(text.data(), text.size());
    return joined;
}

std::string ReadLinesWithCrLf(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    std::string text = DecodeLinesWithCrLf(bytes);
    // The raw bytes are wiped once they are decoded.
    SecureZero(bytes.data(), bytes.size());
    return text;
}

}  // namespace vantrel
