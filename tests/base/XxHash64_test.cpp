/*
 * Checks XxHash64 against the published digest of empty input. It then checks that TXxHash64, fed
 * the same bytes in pieces of any size, gives the one-shot digest and counts their length.
 * Flipping one bit must change the digest.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/XxHash64.h"

namespace vantrel {
namespace {

TEST(XxHash64, PublishedValueAndAnySplitGivesTheSameDigest) {
    EXPECT_EQ(XxHash64("", 0), 0xEF46DB3751D8E999ull);
    std::string data(1000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(i * 131 + (i >> 5));
    // Lengths around the 32-byte stripe and the 8- and 4-byte tails, fed whole and in pieces.
    for (std::size_t size : {1u, 3u, 4u, 7u, 8u, 31u, 32u, 33u, 63u, 64u, 100u, 1000u}) {
        const std::uint64_t whole = XxHash64(data.data(), size);
        for (std::size_t piece : {1u, 5u, 31u, 32u, 33u}) {
            TXxHash64 h;
            // The last piece is cut to what is left, so sizes that are not a multiple of the piece
            // still total exactly size bytes.
            for (std::size_t at = 0; at < size; at += piece) h.Update(data.data() + at, std::min(piece, size - at));
            EXPECT_EQ(h.Digest(), whole) << size << " in pieces of " << piece;
            EXPECT_EQ(h.Length(), size);
        }
        std::string other = data.substr(0, size);
        other[size / 2] ^= 1;
        EXPECT_NE(XxHash64(other.data(), size), whole) << "one bit flipped, at " << size;
    }
}

}  // namespace
}  // namespace vantrel
