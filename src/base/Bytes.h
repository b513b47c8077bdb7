#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Word packing at the edges of the ciphers. Each cipher states its byte order; these keep
// it in one place. A word is copied whole and its bytes swapped where the order differs from
// the machine's: one load or store and a byte swap. (Built from single bytes, one word
// compiles to the same, but the stores of neighbouring words get merged into one wide
// shifted-together store, and a reload of either word then waits for it.)
namespace vantrel::bytes {

namespace detail {
template <class T, bool BigEndian>
inline T InOrder(T v) {
    if constexpr (BigEndian != (std::endian::native == std::endian::big)) {
        if constexpr (sizeof(T) == 2)
            return T(__builtin_bswap16(v));
        else
            return T(__builtin_bswap32(v));
    }
    return v;
}
template <class T, bool BigEndian>
inline T Load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return InOrder<T, BigEndian>(v);
}
template <class T, bool BigEndian>
inline void Store(std::uint8_t* p, T v) {
    v = InOrder<T, BigEndian>(v);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace detail

inline std::uint32_t LoadBE32(const std::uint8_t* p) { return detail::Load<std::uint32_t, true>(p); }
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) { detail::Store<std::uint32_t, true>(p, v); }
inline std::uint32_t LoadLE32(const std::uint8_t* p) { return detail::Load<std::uint32_t, false>(p); }
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) { detail::Store<std::uint32_t, false>(p, v); }
inline std::uint16_t LoadBE16(const std::uint8_t* p) { return detail::Load<std::uint16_t, true>(p); }
inline void StoreBE16(std::uint8_t* p, std::uint16_t v) { detail::Store<std::uint16_t, true>(p, v); }
inline std::uint16_t LoadLE16(const std::uint8_t* p) { return detail::Load<std::uint16_t, false>(p); }
inline void StoreLE16(std::uint8_t* p, std::uint16_t v) { detail::Store<std::uint16_t, false>(p, v); }

// The value as computed, opaque to the compiler: a partial sum or xor stays grouped as
// written instead of being folded back into one long chain of steps that wait on each other.
// The round functions use it where they are grouped for a shorter path.
inline std::uint32_t Grouped(std::uint32_t v) {
#if defined(__GNUC__)
    __asm__("" : "+r"(v));
#endif
    return v;
}

inline constexpr std::uint32_t Rotl32(std::uint32_t x, unsigned r) {
    r &= 31;
    return r ? (x << r) | (x >> (32 - r)) : x;
}
inline constexpr std::uint32_t Rotr32(std::uint32_t x, unsigned r) {
    r &= 31;
    return r ? (x >> r) | (x << (32 - r)) : x;
}

}  // namespace vantrel::bytes
