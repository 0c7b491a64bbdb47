/*
 * Tests download_byte_limit, which allows four times the expected size and holds at UINT64_MAX
 * whenever multiplying by four would overflow.
 */
#include "benchmark/inference/model_download.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

TEST(DownloadByteLimit, FourTimesTheExpectedSizeAndNoWrapAround) {
    constexpr std::uint64_t MiB = 1 << 20;
    // kMax / 4 * 4 still fits, while four times kMax / 4 + 1 wraps around, so those two cases sit
    // on either side of the overflow.
    constexpr std::uint64_t kMax = UINT64_MAX;
    const struct {
        std::uint64_t expected;
        std::uint64_t limit;
    } cases[] = {
        {670 * MiB, 2680 * MiB},
        {1 * MiB, 4 * MiB},
        {0, 0},
        {kMax / 4, kMax / 4 * 4},
        // Four times as much would wrap around to a small limit.
        {kMax / 4 + 1, kMax},
        {kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(download_byte_limit(c.expected), c.limit);
    }
}

}  // namespace
}  // namespace corvalite::inference
