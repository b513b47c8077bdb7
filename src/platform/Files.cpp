/*
 * Provides the portable path helpers and the buffered parts of TFileStream and TAtomicOutput. The
 * path functions split a path at its last separator. TAtomicOutput gathers writes in pending_ and,
 * on each Flush, hashes them into digest_, writes them through TFileStream and starts writeback
 * every eight blocks. Complete flushes, syncs and optionally verifies the data. Commit runs Name
 * and then MakeNameDurable, and it stops early when Name reports false. TakeNameAway deletes the
 * target only while it is still the committed file. The refusal functions build the messages shown
 * when a folder or entry changed after it was listed.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "base/PrintableText.h"
#include "platform/FilesCommon.h"

namespace vantrel {

namespace {

std::size_t LastSeparator(const std::string& path) {
    // Scans backwards from the end: "a/b/c" gives 3, and a path without a separator gives npos.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return i - 1;
    return std::string::npos;
}

constexpr std::size_t kBlock = kFileBlock;

std::string RandomSuffix() {
    // Each thread has its own generator, seeded once, so no lock is needed.
    static thread_local std::mt19937 gen{std::random_device{}()};
    char suffix[16];
    // The suffix is a dot and eight hex digits, for example ".0000002a": nine characters plus the
    // terminator, which fits in 16.
    std::snprintf(suffix, sizeof suffix, ".%08x", unsigned(gen()));
    return suffix;
}

}  // namespace

// On Windows the path goes to the library as UTF-8 text explicitly: a narrow string would be
// read in the ANSI code page there. On POSIX the bytes are the name, whatever they encode.
std::string FullPath(const std::string& path) {
#ifdef _WIN32
    const std::u8string full = std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())))
                                   .lexically_normal()
                                   .u8string();
    return std::string(full.begin(), full.end());
#else
    return std::filesystem::absolute(path).lexically_normal().string();
#endif
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back())) return folder + name;
    return folder + kPathSeparator + name;
}

std::string FolderOf(const std::string& path) {
    const auto pos = LastSeparator(path);
    // A bare name gives the current folder with a separator ("./" on POSIX); "a/b" gives "a/".
    return pos == std::string::npos ? std::string(".") + kPathSeparator : path.substr(0, pos + 1);
}

std::string BareName(const std::string& path) {
    const auto pos = LastSeparator(path);
    // A trailing separator yields an empty name: "a/b/" gives "".
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string TemporaryNameBeside(const std::string& target) {
    // "/d/report.txt" becomes "/d/.report.txt.<eight hex digits>.part"; cutting the name to 200
    // bytes keeps the temporary name bounded however long the target's name is.
    return FolderOf(target) + "." + BareName(target).substr(0, 200) + RandomSuffix() + ".part";
}

std::string LinkReason(const std::string& path) {
    return path +
           " is a link; links inside a chosen folder are not followed, so neither it nor what it points to "
           "was touched.";
}

// With read-ahead a request is filled completely unless the file ends, as the stream
// operations expect of a file that is not shrinking under them.
std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    std::size_t got = 0;
    // Without a read-ahead buffer, a read goes straight through and may return fewer bytes than
    // asked.
    if (!readAhead_) {
        got = ReadThrough(buffer, count);
    } else {
        auto* out = static_cast<std::uint8_t*>(buffer);
        while (got < count) {
            // The buffer is refilled only when it is used up; a refill of zero bytes means end of
            // file and ends the read short.
            if (readAt_ == readEnd_) {
                readAt_ = 0;
                readEnd_ = ReadThrough(readAhead_.get(), readAheadSize_);
                if (readEnd_ == 0) break;
            }
            const std::size_t take = std::min(count - got, readEnd_ - readAt_);
            std::memcpy(out + got, readAhead_.get() + readAt_, take);
            readAt_ += take;
            got += take;
        }
    }
    // pos_ counts the bytes handed to the caller, not the bytes read ahead.
    pos_ += std::int64_t(got);
    return got;
}

void TFileStream::Write(const void* buffer, std::size_t count) {
    WriteThrough(buffer, count);
    pos_ += std::int64_t(count);
}

TAtomicOutput::TAtomicOutput(const std::string& target, unsigned permissionLimit)
    : TAtomicOutput(target, permissionLimit, CreateTemporary(target)) {}

TAtomicOutput::TAtomicOutput(const std::string& target, unsigned permissionLimit, TTemporary temp)
    : TFileStream(std::move(temp.path), temp.handle, target),
      target_(target),
      newFileMode_(temp.newFileMode),
      permissionLimit_(permissionLimit) {}

// The gathering buffer grows with the output up to its block size and is reused from then
// on, so a small output costs no large allocation.
void TAtomicOutput::Write(const void* buffer, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // Bytes are gathered first, so a single write larger than a block is flushed whole in one
    // call.
    pending_.insert(pending_.end(), p, p + count);
    if (pending_.size() >= kBlock) Flush();
}

void TAtomicOutput::Flush() {
    if (pending_.empty()) return;
    digest_.Update(pending_.data(), pending_.size());
    TFileStream::Write(pending_.data(), pending_.size());
    pending_.clear();
    const std::int64_t written = TFileStream::Position();
    // Writeback starts once eight blocks have been written since the last start, and it covers
    // exactly that range.
    if (written - writtenBack_ >= std::int64_t(8 * kBlock)) {
        StartWriteback(writtenBack_, written - writtenBack_);
        writtenBack_ = written;
    }
}

std::uint64_t TAtomicOutput::Digest() const {
    // The copy lets pending bytes count without changing the running hash, so Digest can be asked
    // for midway through the output.
    TXxHash64 all = digest_;
    all.Update(pending_.data(), pending_.size());
    return all.Digest();
}

bool TAtomicOutput::Commit(TReplaceMode mode, bool verify) {
    if (!Name(mode, verify)) return false;
    MakeNameDurable();
    return true;
}

void TAtomicOutput::TakeNameAway() {
    // std::exchange clears the flag, so a second call does nothing.
    if (!std::exchange(newName_, false)) return;
    const auto now = IdentityOf(target_);
    // Only the file that was committed is deleted; a link or another file put in its place since
    // then is left alone.
    if (now && !now->isLink && now->SameFile(committedIdentity_)) DeleteFile(target_);
}

void TAtomicOutput::Complete(bool verify) {
    // Gathered bytes must reach the file before Sync, and completed_ is set only after every step
    // has returned.
    Flush();
    Sync();
    if (verify) VerifyOnDisk();
    completed_ = true;
}

std::string FolderChangedRefusal(const std::string& path) {
    return "The folder of " + PrintableName(path) + " changed since it was listed; it was left alone.";
}

std::string FolderNotReopenedRefusal(const std::string& path, const std::string& error) {
    return "The folder of " + PrintableName(path) + " could not be opened again (" + error + "); it was left alone.";
}

std::string ReplacedByLinkRefusal(const std::string& path) {
    return PrintableName(path) +
           " was replaced by a link since it was listed; neither it nor what it points to was touched.";
}

}  // namespace vantrel
