#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// XXH64, a fast non-cryptographic 64-bit digest (the published xxHash algorithm, seed 0),
// fed in pieces of any size. It tells whether a file reads back as it was written: against
// a disk or a driver that garbles, drops or misplaces blocks, 64 bits leave one chance in
// 2^64 of a miss, at several gigabytes a second, well above any cipher's speed. It is no
// defence against someone who chooses the data.
class TXxHash64 {
public:
    void Update(const void* data, std::size_t size);
    std::uint64_t Digest() const;
    std::uint64_t Length() const { return length_; }

private:
    void Stripe(const std::uint8_t* p);
    std::uint64_t v_[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                           0 - 0x9E3779B185EBCA87ull};
    std::uint8_t buffer_[32] = {};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

std::uint64_t XxHash64(const void* data, std::size_t size);

}  // namespace vantrel
