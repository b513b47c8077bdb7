/*
 * Implements the cipher base's keying, text and stream helpers, and routes block-cipher buffers to
 * the current chaining mode. The base SetKey only checks the size and marks the cipher keyed;
 * TVC_blockcipherB::SetKey calls it before scheduling the key, and InitFromPassword reaches that
 * override through the virtual call. Text passes through EncryptTextBytes and then Base64, and
 * stream parts move through the 8192-byte work buffer.
 */
#include "crypto/Cipher.h"

#include <new>

#include "crypto/Base64.h"
#include "platform/Stream.h"

namespace vantrel {

void TVC_cipher::SetKey(const std::uint8_t* /*key*/, std::uint32_t sizeBits, const std::uint8_t* /*iv*/) {
    // A keyed cipher is wiped first, so a rejected size leaves it unkeyed instead of still holding
    // the old key.
    if (initialized_) Wipe();
    // Sizes must be a nonzero multiple of 4 bits, up to the class maximum: with a 448-bit maximum,
    // 4 to 448 in steps of 4 pass, while 0, 130 and 452 throw.
    if (sizeBits == 0 || (sizeBits & 3) != 0 || sizeBits > std::uint32_t(ClassMaxKeySize()))
        throw EVC_cipher("Invalid key size");
    initialized_ = true;
}

void TVC_cipher::Wipe() { initialized_ = false; }

ByteString TVC_cipher::EncryptText(const ByteString& text) {
    ByteString out(text.size());
    // Output has the input's length before encoding, and the Base64 form is what is returned.
    EncryptTextBytes(text.data(), out.data(), std::uint32_t(text.size()));
    return Base64EncodeText(out);
}

ByteString TVC_cipher::DecryptText(const ByteString& text) {
    ByteString out = Base64DecodeText(text);
    // Deciphers in place over the decoded bytes.
    DecryptTextBytes(out.data(), out.data(), std::uint32_t(out.size()));
    return out;
}

void TVC_cipher::InitFromPassword(const ByteString& password, THashClass hash) {
    if (initialized_) Wipe();
    try {
        auto h = hash();
        const int hashBits = h->ClassHashSize();
        ByteString digest(std::size_t(hashBits / 8));
        h->Init();
        h->UpdateText(password);
        h->Final(digest.data());
        // The hash object is released before keying, so it is gone before SetKey runs.
        h.reset();
        // The key length is the smaller of the two sizes: a 160-bit digest keys a 448-bit-maximum
        // cipher with 160 bits, and a 512-bit digest with 448 bits.
        const int bits = ClassMaxKeySize() < hashBits ? ClassMaxKeySize() : hashBits;
        SetKey(digest.data(), std::uint32_t(bits));
        SecureFill(digest.data(), digest.size(), 0xFF);
    } catch (const std::bad_alloc&) {
        if (initialized_) Wipe();
        throw EVC_cipher("Unable to allocate sufficient memory for hash digest");
    } catch (...) {
        // Any other failure, such as a key the cipher refuses ("Invalid key size"), keeps its
        // own reason.
        if (initialized_) Wipe();
        throw;
    }
}

template <bool Encrypt>
std::uint32_t TVC_cipher::StreamPart(TStream& in, TStream& out, std::uint32_t size) {
    std::uint32_t count = 0;
    while (size > 0) {
        // Each piece is min(size, 8192): a size of 10000 is taken as 8192 and then 1808.
        const std::uint32_t want = size < sizeof work_ ? size : std::uint32_t(sizeof work_);
        const auto got = std::uint32_t(in.Read(work_, want));
        count += got;
        if (Encrypt)
            EncryptBuffer(work_, work_, got);
        else
            DecryptBuffer(work_, work_, got);
        out.Write(work_, got);
        // A short read is written out and then ends the loop; count already includes it. For
        // example, asking 8192 and getting 5000 returns 5000.
        if (got < want) break;
        size -= want;
    }
    return count;
}

std::uint32_t TVC_cipher::EncryptStreamPart(TStream& in, TStream& out, std::uint32_t size) {
    return StreamPart<true>(in, out, size);
}

std::uint32_t TVC_cipher::DecryptStreamPart(TStream& in, TStream& out, std::uint32_t size) {
    return StreamPart<false>(in, out, size);
}

void TVC_blockcipher::EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t size) {
    // Each mode goes to the derived class's implementation, which also keeps the chaining value
    // between calls.
    switch (CipherMode) {
        case cmCBC: CbcEncrypt(in, out, size); break;
        case cmCFB8bit: Cfb8Encrypt(in, out, size); break;
        case cmCFBblock: CfbBlockEncrypt(in, out, size); break;
        case cmOFB: OfbEncrypt(in, out, size); break;
        case cmCTR: CtrEncrypt(in, out, size); break;
    }
}

void TVC_blockcipher::DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t size) {
    switch (CipherMode) {
        case cmCBC: CbcDecrypt(in, out, size); break;
        case cmCFB8bit: Cfb8Decrypt(in, out, size); break;
        case cmCFBblock: CfbBlockDecrypt(in, out, size); break;
        case cmOFB: OfbDecrypt(in, out, size); break;
        case cmCTR: CtrDecrypt(in, out, size); break;
    }
}

}  // namespace vantrel
