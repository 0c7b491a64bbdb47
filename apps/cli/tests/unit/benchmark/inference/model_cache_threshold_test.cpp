#include "benchmark/inference/model_cache_folder.hpp"

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

TEST(CacheThreshold, NeedsMoreWholeMebibytesThanHalfTheDownloadSize) {
    constexpr std::uint64_t MiB = 1 << 20;
    EXPECT_FALSE(passes_cache_threshold(335 * MiB, 670));
    EXPECT_FALSE(passes_cache_threshold(336 * MiB - 1, 670));  // 335 whole MiB
    EXPECT_TRUE(passes_cache_threshold(336 * MiB, 670));
    EXPECT_FALSE(passes_cache_threshold(0, 670));
    // An odd size is halved downwards: 671 >> 1 is 335 as well.
    EXPECT_TRUE(passes_cache_threshold(336 * MiB, 671));
    EXPECT_TRUE(passes_cache_threshold(1 * MiB, 0));
    EXPECT_FALSE(passes_cache_threshold(MiB - 1, 0));
}

}  // namespace
}  // namespace corvalite::inference
