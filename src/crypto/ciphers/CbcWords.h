#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bytes.h"

namespace vantrel::cbcwords {

template <bool BigEndian>
inline std::uint32_t Load(const std::uint8_t* p) {
    if constexpr (BigEndian) return bytes::LoadBE32(p);
    return bytes::LoadLE32(p);
}
template <bool BigEndian>
inline void Store(std::uint8_t* p, std::uint32_t v) {
    if constexpr (BigEndian) return bytes::StoreBE32(p, v);
    bytes::StoreLE32(p, v);
}

// CBC encryption of a 64-bit block held as two 32-bit words, the chain kept in registers
// from one block to the next. Going through bytes in memory instead costs every block a
// store and a reload on the chain, and a reload that spans two narrower stores waits for
// them to reach the cache. encrypt(l, r) turns the block's first and second word into the
// ciphertext's first and second word; BigEndian is the cipher's word order.
template <bool BigEndian, class Encrypt>
inline void Encrypt64(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                      Encrypt&& encrypt) {
    const auto load = Load<BigEndian>;
    const auto store = Store<BigEndian>;
    std::uint32_t l = load(chain), r = load(chain + 4);
    for (; blocks > 0; --blocks, in += 8, out += 8) {
        l ^= load(in);
        r ^= load(in + 4);
#if defined(__GNUC__)
        // Joined here, not in the first round: there the compiler would xor the plaintext and
        // the chain into the round's result one after the other, a step more on the chain.
        __asm__("" : "+r"(l), "+r"(r));
#endif
        encrypt(l, r);
        store(out, l);
        store(out + 4, r);
    }
    store(chain, l);
    store(chain + 4, r);
}

// CBC decryption the same way: decrypt(l, r) turns ciphertext words into the plaintext
// words before the chain. In and out may be the same.
template <bool BigEndian, class Decrypt>
inline void Decrypt64(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                      Decrypt&& decrypt) {
    const auto load = Load<BigEndian>;
    const auto store = Store<BigEndian>;
    std::uint32_t cl = load(chain), cr = load(chain + 4);
    for (; blocks > 0; --blocks, in += 8, out += 8) {
        const std::uint32_t l0 = load(in), r0 = load(in + 4);
        std::uint32_t l = l0, r = r0;
        decrypt(l, r);
        store(out, l ^ cl);
        store(out + 4, r ^ cr);
        cl = l0;
        cr = r0;
    }
    store(chain, cl);
    store(chain + 4, cr);
}

// The same for a 128-bit block as four 32-bit words: encrypt(w) turns the four words in place.
template <bool BigEndian, class Encrypt>
inline void Encrypt128(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                       Encrypt&& encrypt) {
    std::uint32_t w[4];
    for (int i = 0; i < 4; ++i) w[i] = Load<BigEndian>(chain + 4 * i);
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        for (int i = 0; i < 4; ++i) w[i] ^= Load<BigEndian>(in + 4 * i);
        encrypt(w);
        for (int i = 0; i < 4; ++i) Store<BigEndian>(out + 4 * i, w[i]);
    }
    for (int i = 0; i < 4; ++i) Store<BigEndian>(chain + 4 * i, w[i]);
}

// The bytes of a word as table indices, most significant first. With plain instructions the
// outer two take one step each (a shift, a zero extension) and the middle two take two, and
// every round waits on its bytes.
struct ShiftBytes {
    static std::size_t B0(std::uint32_t i) { return i >> 24; }
    static std::size_t B1(std::uint32_t i) { return (i >> 16) & 255; }
    static std::size_t B2(std::uint32_t i) { return (i >> 8) & 255; }
    static std::size_t B3(std::uint32_t i) { return i & 255; }
    // Length bits from bit Start on.
    template <unsigned Start, unsigned Length>
    static std::size_t Bits(std::uint32_t i) {
        return (i >> Start) & ((1u << Length) - 1);
    }
};
#if defined(__GNUC__) && defined(__x86_64__)
// BMI1's bextr picks out any byte in one step. Only for processors that have it: ask
// HaveBextr() first.
struct BextrBytes : ShiftBytes {
    static std::size_t B1(std::uint32_t i) { return Bextr(i, 0x0810); }
    static std::size_t B2(std::uint32_t i) { return Bextr(i, 0x0808); }
    template <unsigned Start, unsigned Length>
    static std::size_t Bits(std::uint32_t i) {
        return Bextr(i, Length << 8 | Start);
    }

private:
    // control: the length in bits times 256 plus the first bit.
    static std::size_t Bextr(std::uint32_t v, std::uint64_t control) {
        std::uint64_t r;
        __asm__("bextr %2, %1, %0" : "=r"(r) : "r"(std::uint64_t(v)), "r"(control) : "cc");
        return r;
    }
};
inline bool HaveBextr() {
    static const bool have = __builtin_cpu_supports("bmi");
    return have;
}
#else
using BextrBytes = ShiftBytes;
inline bool HaveBextr() { return false; }
#endif

// The block functions and the whole-buffer CBC of a 64-bit cipher whose rounds work on the
// block as two 32-bit words in the byte order BigEndian. Derived derives from this class,
// names it a friend and supplies
//     void EncryptWords(std::uint32_t& l, std::uint32_t& r) const;
//     void DecryptWords(std::uint32_t& l, std::uint32_t& r) const;
// A cipher whose rounds index tables by the bytes of a word says TableRounds and makes
// EncryptWords a template on the byte pickers above (ShiftBytes by default): CBC encryption
// waits on every round of every block, and there bextr takes a step off each round's path.
// The members are defined out of line: the cipher's header declares its instance extern and
// only its source file instantiates it, where the rounds are inlined into the loops.
template <class Derived, bool BigEndian, bool TableRounds = false>
class TWordPair {
public:
    void Encrypt(const std::uint8_t* in, std::uint8_t* out) const;
    void Decrypt(const std::uint8_t* in, std::uint8_t* out) const;
    void CbcEncryptBlocks(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;
    void CbcDecryptBlocks(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <class Derived, bool BigEndian, bool TableRounds>
void TWordPair<Derived, BigEndian, TableRounds>::Encrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t l = Load<BigEndian>(in), r = Load<BigEndian>(in + 4);
    self().EncryptWords(l, r);
    Store<BigEndian>(out, l);
    Store<BigEndian>(out + 4, r);
}

template <class Derived, bool BigEndian, bool TableRounds>
void TWordPair<Derived, BigEndian, TableRounds>::Decrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t l = Load<BigEndian>(in), r = Load<BigEndian>(in + 4);
    self().DecryptWords(l, r);
    Store<BigEndian>(out, l);
    Store<BigEndian>(out + 4, r);
}

template <class Derived, bool BigEndian, bool TableRounds>
[[gnu::flatten]] void TWordPair<Derived, BigEndian, TableRounds>::CbcEncryptBlocks(std::uint8_t* chain,
                                                                                   const std::uint8_t* in,
                                                                                   std::uint8_t* out,
                                                                                   std::size_t blocks) const {
    if constexpr (TableRounds) {
        if (HaveBextr())
            return Encrypt64<BigEndian>(chain, in, out, blocks, [this](std::uint32_t& l, std::uint32_t& r) {
                self().template EncryptWords<BextrBytes>(l, r);
            });
    }
    Encrypt64<BigEndian>(chain, in, out, blocks,
                         [this](std::uint32_t& l, std::uint32_t& r) { self().EncryptWords(l, r); });
}

template <class Derived, bool BigEndian, bool TableRounds>
[[gnu::flatten]] void TWordPair<Derived, BigEndian, TableRounds>::CbcDecryptBlocks(std::uint8_t* chain,
                                                                                   const std::uint8_t* in,
                                                                                   std::uint8_t* out,
                                                                                   std::size_t blocks) const {
    Decrypt64<BigEndian>(chain, in, out, blocks,
                         [this](std::uint32_t& l, std::uint32_t& r) { self().DecryptWords(l, r); });
}

// The same for a 128-bit cipher whose rounds work on the block as four 32-bit words: Derived
// derives from this class, names it a friend, supplies
//     void EncryptWords(std::uint32_t w[4]) const;  // the block's words, in place
// and its own Decrypt, and instantiates it in its source file as with TWordPair.
template <class Derived, bool BigEndian>
class TWordQuad {
public:
    void Encrypt(const std::uint8_t* in, std::uint8_t* out) const;
    void CbcEncryptBlocks(std::uint8_t* chain, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <class Derived, bool BigEndian>
void TWordQuad<Derived, BigEndian>::Encrypt(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t w[4];
    for (int i = 0; i < 4; ++i) w[i] = Load<BigEndian>(in + 4 * i);
    self().EncryptWords(w);
    for (int i = 0; i < 4; ++i) Store<BigEndian>(out + 4 * i, w[i]);
}

template <class Derived, bool BigEndian>
[[gnu::flatten]] void TWordQuad<Derived, BigEndian>::CbcEncryptBlocks(std::uint8_t* chain, const std::uint8_t* in,
                                                                      std::uint8_t* out, std::size_t blocks) const {
    Encrypt128<BigEndian>(chain, in, out, blocks, [this](std::uint32_t* w) { self().EncryptWords(w); });
}

}  // namespace vantrel::cbcwords
