#include "encryption/CryptoAlgorithms.h"

#include <chrono>
#include <cstring>

#include "app/AppFolders.h"
#include "base/Bytes.h"
#include "base/PrintableText.h"
#include "base/XxHash64.h"
#include "crypto/Sha1.h"
#include "crypto/ciphers/CipherList.h"
#include "encryption/CRC32Calc.h"
#include "encryption/NamingTurn.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"
#include "platform/Stream.h"

namespace vantrel {

namespace {

std::atomic<int> g_progressPassCount{1};
thread_local TNamingTurn t_namingTurn;

// Wipes the cipher when a file is done with, however it ends.
struct WipeOnExit {
    TVC_blockcipher& cipher;
    ~WipeOnExit() {
        if (cipher.Initialized()) cipher.Wipe();
    }
};

void WriteLE32(TStream& out, std::uint32_t v) {
    std::uint8_t b[4];
    bytes::StoreLE32(b, v);
    out.Write(b, 4);
}

// The two four-byte header fields count missing bytes at the end of a file as zero.
std::uint32_t ReadLE32Lenient(TStream& in) {
    std::uint8_t b[4] = {};
    std::size_t got = 0;
    while (got < 4) {
        std::size_t n = in.Read(b + got, 4 - got);
        if (n == 0) break;
        got += n;
    }
    return bytes::LoadLE32(b);
}

ByteString Utf8Bytes(const std::string& text) { return ByteString(text.begin(), text.end()); }

[[noreturn]] void RefuseExisting(const std::string& fileName, const std::string& target) {
    throw ETargetExists(PrintableName(fileName) + " was not decrypted: it would be decrypted as " +
                        PrintableName(target) + ", which exists and was left alone.");
}

// Deleting a link deletes the name only: the file it points to would stay readable.
[[noreturn]] void RefuseLink(const std::string& fileName, const char* verb) {
    throw ERefusedFile(PrintableName(fileName) +
                       " is a link, and deleting it would leave the file it points to as it is; it was " + "neither " +
                       verb + " nor deleted.");
}

// An output of this run offered again as a source (a folder run lists what is in the folder).
void RefuseOwnOutput(const TRunOutputs& run, const TFileIdentity& source, const std::string& fileName,
                     const char* verb) {
    if (run.Contains(source))
        throw ERefusedFile(PrintableName(fileName) + " was written by this run; it was not " + verb + " again.");
}

[[noreturn]] void RefuseExistingEnc(const TRunOutputs& run, const std::string& fileName, const std::string& target) {
    if (run.Contains(target))
        throw ETargetExists(PrintableName(fileName) + " was not encrypted again: " + PrintableName(target) +
                            " was written from it in this run.");
    throw ETargetExists(PrintableName(fileName) + " was not encrypted: " + PrintableName(target) +
                        " exists already, and encrypting would replace it; it was left alone.");
}

// Whether the file at path holds exactly `size` bytes with this digest.
bool HoldsExactly(const std::string& path, std::int64_t size, std::uint64_t digest) {
    TFileStream f(path, TFileMode::Read);
    if (f.Size() != size) return false;
    std::vector<std::uint8_t> block(1 << 20);
    TXxHash64 read;
    while (std::size_t got = f.Read(block.data(), block.size())) read.Update(block.data(), got);
    return std::int64_t(read.Length()) == size && read.Digest() == digest;
}

// Whether decrypting `fileName` into `target` may go on, and whether the target exists (to
// be replaced); refuses what must not be replaced. Without the output (before the body is
// decrypted) the contents cannot be compared yet.
bool CheckTarget(const TFileStream& in, const TRunOutputs& run, const std::string& fileName, const std::string& target,
                 bool roundTrip, const TAtomicOutput* out) {
    if (in.IsSameFileAs(target))
        throw ETargetExists(PrintableName(fileName) +
                            " was not decrypted: the name stored in it is its own name, and decrypting "
                            "would replace it.");
    const auto existing = IdentityOf(target);
    if (!existing) return false;
    if (!roundTrip || existing->isLink || !IsRegularFile(target)) RefuseExisting(fileName, target);
    if (run.Contains(*existing))
        throw ETargetExists(PrintableName(fileName) + " was not decrypted: " + PrintableName(target) +
                            ", the name stored in it, was decrypted from another file in this run, and decrypting "
                            "would replace it; both were kept.");
    if (out && !HoldsExactly(target, out->Size(), out->Digest()))
        throw ETargetExists(PrintableName(fileName) + " was not decrypted: " + PrintableName(target) +
                            " exists and differs from what it holds, and replacing it would leave no copy of it; "
                            "both were kept.");
    return true;
}

// Once its output has its name, the files after it may name theirs while this name is
// flushed; the file ends only after every file before it, and when one of them has ended the
// run, its output goes as if it had never been begun.
TCryptoResult EndNamed(TAtomicOutput& out, TCryptFileJob& job, const std::string& target) {
    PassNamingTurn();
    out.MakeNameDurable();
    if (!WaitForEndingTurn()) {
        out.TakeNameAway();
        return TCryptoResult::Cancelled;
    }
    job.output = target;
    return TCryptoResult::Completed;
}

// The caller's job, or a run of one file when the caller keeps no record.
struct JobOf {
    explicit JobOf(TCryptFileJob* given) : job(given ? *given : local), run(job.run ? *job.run : localRun) {}
    TCryptFileJob local;
    TRunOutputs localRun;
    TCryptFileJob& job;
    TRunOutputs& run;
};

// Everything encrypting does around the cipher passes: the refusals before anything is
// written, the output with the source's permissions, and its naming, which never replaces
// a file. `passes` writes the output from the opened source; false when cancelled.
TCryptoResult EncryptInto(const std::string& fileName, TCryptFileJob* given,
                          const std::function<bool(TFileStream& in, TStream& out)>& passes) {
    JobOf j(given);
    if (!IsSafeStoredName(BareName(fileName)))
        throw ERefusedFile(PrintableName(fileName) +
                           " was not encrypted: its name is not valid UTF-8 or holds a control or " +
                           "bidirectional character, so decrypting could not give it back; it was left alone.");
    TFileStream in(fileName, TFileMode::Read);
    j.job.source = in.Identity();
    if (j.job.deleteSource && !in.IsSameFileAs(fileName)) RefuseLink(fileName, "encrypted");
    RefuseOwnOutput(j.run, j.job.source, fileName, "encrypted");
    const std::string target = fileName + ".enc";
    if (FileExists(target)) RefuseExistingEnc(j.run, fileName, target);
    TAtomicOutput out(target, in.Permissions());
    if (!passes(in, out)) return TCryptoResult::Cancelled;
    out.Complete(j.job.deleteSource);
    if (!WaitForNamingTurn()) return TCryptoResult::Cancelled;
    {
        std::lock_guard naming(j.run.NamingLock());
        if (!out.Name(TReplaceMode::KeepExisting)) RefuseExistingEnc(j.run, fileName, target);
        j.run.Add(out.CommittedIdentity());
    }
    return EndNamed(out, j.job, target);
}

}  // namespace

bool TRunOutputs::Contains(const TFileIdentity& file) const {
    std::lock_guard lock(lock_);
    return files_.count({file.volume, file.fileIndex}) != 0;
}

bool TRunOutputs::Contains(const std::string& path) const {
    const auto id = IdentityOf(path);
    return id && !id->isLink && Contains(*id);
}

void TRunOutputs::Add(const TFileIdentity& file) {
    std::lock_guard lock(lock_);
    files_.insert({file.volume, file.fileIndex});
}

std::string SanitizedStoredName(const std::string& name) {
    std::string safe;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name, i, c);
        if (length == 0) {
            safe += '_';
            ++i;  // one byte at a time through what is not UTF-8
            continue;
        }
        if (c == '/' || c == '\\' || IsDeceptiveCharacter(c))
            safe += '_';
        else
            safe.append(name, i, length);
        i += length;
    }
    if (safe.empty() || safe == "." || safe == "..") safe = std::string(safe.size() + 1, '_');
    return safe;
}

bool IsSafeStoredName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name, i, c);
        if (length == 0 || c == '/' || c == '\\' || IsDeceptiveCharacter(c)) return false;
        i += length;
    }
    return true;
}

void SetNamingTurn(TNamingTurn turn) { t_namingTurn = std::move(turn); }
bool WaitForNamingTurn() { return !t_namingTurn.waitToName || t_namingTurn.waitToName(); }
void PassNamingTurn() {
    if (t_namingTurn.named) t_namingTurn.named();
}
bool WaitForEndingTurn() { return !t_namingTurn.waitToEnd || t_namingTurn.waitToEnd(); }

void SetProgressPassCount(int count) { g_progressPassCount.store(count < 1 ? 1 : count); }
int ProgressPassCount() { return g_progressPassCount.load(); }

bool ProcessInChunks(TStream& in, TStream& out, std::int64_t start, const TCryptoCancelQuery& cancel,
                     const TCryptoProgressEvent& progress, const TStreamPartFunction& part) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t total = in.Size() - start;
    if (total <= 0) return true;
    std::int64_t chunk = total < 100 ? 1 : total / 100;
    std::int64_t done = 0;
    while (done != total) {
        if (cancel && cancel()) return false;
        if (total - done < chunk) chunk = total - done;
        const auto begin = Clock::now();
        // A chunk above 4 GiB goes through in pieces that are whole multiples of the stream
        // buffer (and so of every block size): the chain, and with it the output, is the same
        // as for one call.
        for (std::int64_t left = chunk; left > 0;) {
            const auto piece = std::uint32_t(left > 0x80000000LL ? 0x80000000LL : left);
            if (part(in, out, piece) != piece) throw EStreamError("Stream read error");
            left -= piece;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        done += chunk;
        if (progress) progress(done, total, chunk / ProgressPassCount(), seconds);
    }
    return true;
}

TCryptoAlgorithm::TCryptoAlgorithm(std::unique_ptr<TVC_blockcipher> cipher, ByteString tag)
    : cipher_(std::move(cipher)), tag_(std::move(tag)) {}

TCryptoAlgorithm::TCryptoAlgorithm(TCipherFactory make, ByteString tag)
    : cipher_(make ? make() : nullptr), make_(make), tag_(std::move(tag)) {}

struct TCryptoAlgorithm::TFileCipher {
    explicit TFileCipher(const TCryptoAlgorithm& a) : own(a.make_ ? a.make_() : nullptr), c(own ? *own : *a.cipher_) {}
    std::unique_ptr<TVC_blockcipher> own;
    TVC_blockcipher& c;
};

TCryptoAlgorithm::~TCryptoAlgorithm() = default;

bool TCryptoAlgorithm::EncryptStream(TStream& in, TStream& out, const std::string& bareName, const ByteString& password,
                                     const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress) {
    TFileCipher fileCipher(*this);
    TVC_blockcipher& c = fileCipher.c;
    WipeOnExit wipe{c};
    c.InitFromPassword(password, &TVC_sha1::Create);
    out.Write(tag_.data(), tag_.size());
    std::uint32_t crc = 0;
    StringCrc32(bareName, crc);
    WriteLE32(out, crc);
    const ByteString nameText = c.EncryptText(Utf8Bytes(bareName));
    WriteLE32(out, std::uint32_t(nameText.size()));
    out.Write(nameText.data(), nameText.size());
    return ProcessInChunks(in, out, 0, cancel, progress,
                           [&c](TStream& i, TStream& o, std::uint32_t n) { return c.EncryptStreamPart(i, o, n); });
}

TCryptoResult TCryptoAlgorithm::EncryptFile(const std::string& fileName, const ByteString& password,
                                            const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                            const TCryptoPasswordQuery& /*passwordQuery*/, TCryptFileJob* job) {
    return EncryptInto(fileName, job, [&](TFileStream& in, TStream& out) {
        return EncryptStream(in, out, BareName(fileName), password, cancel, progress);
    });
}

TCryptoResult TCryptoAlgorithm::DecryptFile(const std::string& fileName, const ByteString& password,
                                            const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                            const TCryptoPasswordQuery& passwordQuery, TCryptFileJob* given) {
    JobOf j(given);
    TFileCipher fileCipher(*this);
    TVC_blockcipher& c = fileCipher.c;
    WipeOnExit wipe{c};
    TFileStream in(fileName, TFileMode::Read);
    j.job.source = in.Identity();
    if (j.job.deleteSource && !in.IsSameFileAs(fileName)) RefuseLink(fileName, "decrypted");
    RefuseOwnOutput(j.run, j.job.source, fileName, "decrypted");
    std::uint8_t tag[3];
    in.ReadBuffer(tag, 3);
    const std::uint32_t storedCrc = ReadLE32Lenient(in);
    const auto nameLength = std::int32_t(ReadLE32Lenient(in));
    // A length beyond the file is damage, not a reason to allocate.
    if (nameLength < 0 || nameLength > in.Size() - in.Position()) throw EStreamError("Stream read error");
    ByteString nameText(static_cast<std::size_t>(nameLength));
    in.ReadBuffer(nameText.data(), nameText.size());

    ByteString pw = password;
    std::uint32_t crc = 0;
    std::string name;
    for (;;) {
        c.InitFromPassword(pw, &TVC_sha1::Create);
        const ByteString plain = c.DecryptText(nameText);
        name.assign(plain.begin(), plain.end());
        StringCrc32(name, crc);
        if (crc == storedCrc) break;
        SecureZero(name.data(), name.size());
        if (!passwordQuery || !passwordQuery(fileName, pw)) return TCryptoResult::GivenUp;
    }
    // A stored name that cannot name a file of this folder as it stands: the data is still
    // the user's, so it comes back under a name that can.
    if (!IsSafeStoredName(name)) {
        const std::string own = BareName(fileName);
        const std::string ownStem = own.size() > 4 && own.ends_with(".enc") ? own.substr(0, own.size() - 4) : "";
        name = IsSafeStoredName(ownStem) ? ownStem : SanitizedStoredName(name);
        j.job.notice = "The name stored in " + PrintableName(fileName) +
                       " is not a plain file name; it was decrypted as " + PrintableName(FolderOf(fileName) + name) +
                       ".";
    }

    // The ordinary round trip, "x.enc" back into "x", may replace an older "x" that holds
    // the same; any other file of the stored name is the user's and stays.
    const std::string target = FolderOf(fileName) + name;
    const bool roundTrip = BareName(fileName) == name + ".enc";
    CheckTarget(in, j.run, fileName, target, roundTrip, nullptr);
    TAtomicOutput out(target, in.Permissions());
    const bool completed =
        ProcessInChunks(in, out, in.Position(), cancel, progress,
                        [&c](TStream& i, TStream& o, std::uint32_t n) { return c.DecryptStreamPart(i, o, n); });
    if (!completed) return TCryptoResult::Cancelled;
    out.Complete(j.job.deleteSource);
    if (!WaitForNamingTurn()) return TCryptoResult::Cancelled;
    {
        std::lock_guard naming(j.run.NamingLock());
        const bool replace = CheckTarget(in, j.run, fileName, target, roundTrip, &out);
        // Another program may have created the file meanwhile; it is kept then too.
        if (!out.Name(replace ? TReplaceMode::Replace : TReplaceMode::KeepExisting)) RefuseExisting(fileName, target);
        j.run.Add(out.CommittedIdentity());
    }
    return EndNamed(out, j.job, target);
}

TAllAtOnceAlgorithm::TAllAtOnceAlgorithm()
    : TCryptoAlgorithm(std::unique_ptr<TVC_blockcipher>(), ByteString::FromAscii("ALL")) {}

int TAllAtOnceAlgorithm::PassCount() const { return AlgorithmCount() - 1; }

TCryptoResult TAllAtOnceAlgorithm::EncryptFile(const std::string& fileName, const ByteString& password,
                                               const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                               const TCryptoPasswordQuery& /*passwordQuery*/, TCryptFileJob* job) {
    // One open source for every pass, so all of them read the file that is checked before
    // its deletion.
    return EncryptInto(fileName, job, [&](TFileStream& in, TStream& out) {
        const int last = AlgorithmCount() - 2;
        for (int i = 0; i < last; ++i) {
            in.Seek(0);
            TNullStream discard;
            if (!AlgorithmAt(i).EncryptStream(in, discard, BareName(fileName), password, cancel, progress))
                return false;
        }
        in.Seek(0);
        return AlgorithmAt(last).EncryptStream(in, out, BareName(fileName), password, cancel, progress);
    });
}

TCryptoResult TAllAtOnceAlgorithm::DecryptFile(const std::string& fileName, const ByteString& password,
                                               const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                               const TCryptoPasswordQuery& passwordQuery, TCryptFileJob* job) {
    // One output at most, by the first entry whose key opens the stored name; trying the
    // others with the password query of each would ask for the password eighteen times.
    ByteString pw = password;
    for (;;) {
        for (int i = AlgorithmCount() - 2; i >= 0; --i) {
            const auto result = AlgorithmAt(i).DecryptFile(fileName, pw, cancel, progress, nullptr, job);
            if (result != TCryptoResult::GivenUp) return result;
        }
        if (!passwordQuery || !passwordQuery(fileName, pw)) return TCryptoResult::GivenUp;
    }
}

// ---------------------------------------------------------------------------------------
// The registry

namespace {

struct TAlgorithmRow {
    const char* tag;
    const char* boxText;
    std::unique_ptr<TVC_blockcipher> (*make)();
};

template <class C>
std::unique_ptr<TVC_blockcipher> Make() {
    return std::make_unique<C>();
}

// Positions are the algorithm box's indexes and never change.
#define VANTREL_ALGORITHM_ROW(cls, tag, boxText) {tag, boxText, &Make<cls>},
const TAlgorithmRow kAlgorithms[] = {VANTREL_FOR_EACH_CIPHER(VANTREL_ALGORITHM_ROW)};
#undef VANTREL_ALGORITHM_ROW
constexpr const char* kAllAtOnceBoxText = "All at once";

std::vector<std::unique_ptr<TCryptoAlgorithm>> g_algorithms;
std::unique_ptr<TIniFile> g_descriptions;

}  // namespace

void InitCryptoAlgorithms(int languageId) {
    g_algorithms.clear();
    g_descriptions = std::make_unique<TIniFile>(GetProgramFolder() + "cryptos" + std::to_string(languageId) + ".ini");
    for (const auto& row : kAlgorithms)
        g_algorithms.push_back(std::make_unique<TCryptoAlgorithm>(row.make, ByteString::FromAscii(row.tag)));
    g_algorithms.push_back(std::make_unique<TAllAtOnceAlgorithm>());
    SetProgressPassCount(1);
}

void DoneCryptoAlgorithms() {
    g_algorithms.clear();
    g_descriptions.reset();
}

int AlgorithmCount() { return int(g_algorithms.size()); }

TCryptoAlgorithm& AlgorithmAt(int position) { return *g_algorithms.at(std::size_t(position)); }

std::string AlgorithmBoxText(int position) {
    if (position == int(std::size(kAlgorithms))) return kAllAtOnceBoxText;
    return kAlgorithms[std::size_t(position)].boxText;
}

TCryptoAlgorithm* FindAlgorithmByTag(const std::uint8_t* tag) {
    for (auto& a : g_algorithms)
        if (std::memcmp(a->Tag().data(), tag, 3) == 0) return a.get();
    return nullptr;
}

int AlgorithmPosition(const TCryptoAlgorithm& algorithm) {
    for (std::size_t i = 0; i < g_algorithms.size(); ++i)
        if (g_algorithms[i].get() == &algorithm) return int(i);
    return -1;
}

std::string GetAlgorithmDescription(const TCryptoAlgorithm& algorithm) {
    if (!g_descriptions) return {};
    return g_descriptions->ReadString("Algos", algorithm.Tag().View(), "");
}

}  // namespace vantrel
