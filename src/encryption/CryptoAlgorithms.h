#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/SecureMemory.h"
#include "base/WorkerCallbacks.h"
#include "crypto/Cipher.h"
#include "platform/Files.h"

namespace vantrel {

class TStream;

// The worker's callbacks (base/WorkerCallbacks.h); here the chunk's processed bytes are
// divided by ProgressPassCount.

// How a file operation ended. Only Completed leaves an output file; the other outcomes leave
// no output and never touch an existing file of the output's name, so a caller deletes a
// source only after Completed.
enum class TCryptoResult {
    Completed,
    Cancelled,  // the cancel query said stop
    GivenUp     // decryption: the password query gave up on a password that does not fit
};

// Raised for a file that is refused rather than failed: it is left as it was, nothing is
// written, and the run goes on with the next file. The message is a sentence for the user
// that names the file.
class ERefusedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An .enc file whose stored name is taken by a file that decrypting must not replace: the
// .enc file itself, a file this run wrote, or one that differs from what the .enc file holds;
// or, when encrypting, an existing NAME.enc.
class ETargetExists : public ERefusedFile {
public:
    using ERefusedFile::ERefusedFile;
};

// The files one run has written, so that no file of the run replaces another's output and
// no output is taken in again as a source. Each run has its own (its operation object owns
// it); the files of a run may be processed on several threads at once.
class TRunOutputs {
public:
    bool Contains(const TFileIdentity& file) const;
    // Whether the path (links not followed) names a file this run wrote.
    bool Contains(const std::string& path) const;
    void Add(const TFileIdentity& file);
    // Held from the last check of a target's name until its output is named and added, so
    // that two files of one run never both take one name.
    std::mutex& NamingLock() { return naming_; }

private:
    mutable std::mutex lock_;
    std::mutex naming_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> files_;  // device, inode
};

// What the caller hands the algorithm for one file, and what it learns back.
struct TCryptFileJob {
    TRunOutputs* run = nullptr;  // the run's outputs; none: a run of this one file
    // The caller deletes the source after a completed file: a link is refused (deleting it
    // would leave the file it points to), and the output is read back from the disk before
    // it is named.
    bool deleteSource = false;
    // Filled in by the algorithm:
    TFileIdentity source;  // the source as opened, before its first byte was read
    std::string output;    // the output's full name, once it is named
    std::string notice;    // a sentence for the user about a completed file
};

// Whether a name read from an .enc file may name a file in the .enc file's folder.
bool IsSafeStoredName(const std::string& name);
// A name that IsSafeStoredName accepts, made of `name` with every character it refuses
// (and every byte that is not UTF-8) replaced by "_".
std::string SanitizedStoredName(const std::string& name);

// Process-wide divisor of the processed amounts reported: 18 while an all-at-once
// encryption runs, 1 otherwise. Written before a worker starts, read by it.
void SetProgressPassCount(int count);
int ProgressPassCount();

// One selectable algorithm: a three-letter tag and its cipher, writing and reading the .enc
// layout:
//   tag (3 bytes) | CRC-32 of the UTF-16LE name (u32 LE) | N (s32 LE) | N bytes of name text |
//   body (exactly the source's bytes)
// The name text is the Base64 of the 8-bit CFB encryption of the UTF-8 bare name, from the
// IV E(0) of the key SHA-1(password); the body's CBC chain continues from there, cut into
// chunks of total/100 bytes (one byte each below 100), which decides the ciphertext.
class TCryptoAlgorithm {
public:
    using TCipherFactory = std::unique_ptr<TVC_blockcipher> (*)();
    // With one cipher object, files are worked on one at a time.
    TCryptoAlgorithm(std::unique_ptr<TVC_blockcipher> cipher, ByteString tag);
    // Each file gets a cipher object of its own from `make`, so that several threads may
    // encrypt and decrypt files with this algorithm at once.
    TCryptoAlgorithm(TCipherFactory make, ByteString tag);
    virtual ~TCryptoAlgorithm();
    TCryptoAlgorithm(const TCryptoAlgorithm&) = delete;
    TCryptoAlgorithm& operator=(const TCryptoAlgorithm&) = delete;

    // Writes fileName + ".enc", with the permissions of a new file of the user's, never
    // wider than the source's. It refuses (ERefusedFile, before anything is written) a
    // source whose name decryption could not restore, a source this run wrote, and a source
    // whose NAME.enc exists (ETargetExists): it never replaces an .enc file.
    virtual TCryptoResult EncryptFile(const std::string& fileName, const ByteString& password,
                                      const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                      const TCryptoPasswordQuery& passwordQuery, TCryptFileJob* job = nullptr);
    // Writes the stored name into the .enc file's folder; a stored name that is not a bare
    // file name is replaced by the .enc file's own name without ".enc" when that is one,
    // else by its sanitised form, and job->notice says so. It replaces an existing file only
    // when that file's name is the .enc file's own name without ".enc" (the round trip), the
    // file was not written by this run and holds exactly what decrypting gives (so nothing is
    // lost); never the .enc file itself; otherwise it raises ETargetExists. The output gets
    // the permissions of a new file of the user's, never wider than the .enc file's.
    virtual TCryptoResult DecryptFile(const std::string& fileName, const ByteString& password,
                                      const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress,
                                      const TCryptoPasswordQuery& passwordQuery, TCryptFileJob* job = nullptr);

    TVC_blockcipher* Cipher() const { return cipher_.get(); }
    const ByteString& Tag() const { return tag_; }
    // How often encrypting reads a file through: the progress counts each pass.
    virtual int PassCount() const { return 1; }

    // The stream form of EncryptFile: header and body of the source `in`, named bareName.
    // False when cancelled.
    bool EncryptStream(TStream& in, TStream& out, const std::string& bareName, const ByteString& password,
                       const TCryptoCancelQuery& cancel, const TCryptoProgressEvent& progress);

private:
    // The cipher a file is worked with: a new one from the factory, else the one object.
    struct TFileCipher;
    std::unique_ptr<TVC_blockcipher> cipher_;
    TCipherFactory make_ = nullptr;
    ByteString tag_;
};

// Cuts the rest of `in` (from `start`) into chunks and runs `part` over each; false when
// the cancel query stopped it.
using TStreamPartFunction = std::function<std::uint32_t(TStream& in, TStream& out, std::uint32_t size)>;
bool ProcessInChunks(TStream& in, TStream& out, std::int64_t start, const TCryptoCancelQuery& cancel,
                     const TCryptoProgressEvent& progress, const TStreamPartFunction& part);

// The last registry entry, "ALL": every single-cipher entry in registry order over the same
// file. Only the last pass (Twofish) leaves a file, the same one Twofish alone gives; the
// passes before it run into nothing, so a cancel or an error anywhere leaves no output.
// A file tagged "ALL" (the program writes none) is decrypted by the first entry, from the
// last to the first, whose key opens its stored name; the password query is asked only
// when none does.
class TAllAtOnceAlgorithm : public TCryptoAlgorithm {
public:
    TAllAtOnceAlgorithm();
    TCryptoResult EncryptFile(const std::string& fileName, const ByteString& password, const TCryptoCancelQuery& cancel,
                              const TCryptoProgressEvent& progress, const TCryptoPasswordQuery& passwordQuery,
                              TCryptFileJob* job = nullptr) override;
    TCryptoResult DecryptFile(const std::string& fileName, const ByteString& password, const TCryptoCancelQuery& cancel,
                              const TCryptoProgressEvent& progress, const TCryptoPasswordQuery& passwordQuery,
                              TCryptFileJob* job = nullptr) override;
    // One pass for each single-cipher entry.
    int PassCount() const override;
};

// The registry: nineteen entries at fixed positions (the algorithm box's indexes), with the
// descriptions of the language languageId (see LanguageSetting).
void InitCryptoAlgorithms(int languageId);
void DoneCryptoAlgorithms();
int AlgorithmCount();
TCryptoAlgorithm& AlgorithmAt(int position);
// The box text the main window shows for a position ("Blowfish", ..., "All at once").
std::string AlgorithmBoxText(int position);
// First entry whose tag equals the three bytes, byte for byte; nullptr when none does.
TCryptoAlgorithm* FindAlgorithmByTag(const std::uint8_t* tag);
int AlgorithmPosition(const TCryptoAlgorithm& algorithm);
// The description in "cryptos<LanguageID>.ini" beside the program, section "Algos".
std::string GetAlgorithmDescription(const TCryptoAlgorithm& algorithm);

}  // namespace vantrel
