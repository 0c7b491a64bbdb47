/*
 * Tests the wall-time estimate chain. wall_time_tier picks a tier from the first GPU's VRAM, or a
 * CPU-only tier when there is no GPU. wall_time_estimate_seconds gives seconds for that tier in
 * strict or fast mode, wall_time_text rounds them into words, and wall_time_label names the tier
 * with the GPU.
 */
#include "workflow/wall_time.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace corvalite::workflow {
namespace {

std::vector<GpuInfo> one_gpu(double vram_gb) {
    GpuInfo gpu;
    gpu.name = "NVIDIA GeForce RTX 4090";
    gpu.vram_gb = vram_gb;
    return {gpu};
}

TEST(WallTime, TierSecondsTextAndLabelFollowTheFirstGpu) {
    struct Case {
        std::optional<double> vram_gb;  // none: no GPU
        bool strict;
        std::string text;
        std::string label;
    };
    // A NaN VRAM lands in the limited tier: its fast estimate of 148 s matches the 2 GB case,
    // whose strict estimate is 444 s.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Strict mode is three times fast in every tier shown, e.g. 90 s against 30 s at 24 GB. The
    // high-end bound includes 16.0 GB, since 15.99 already drops to strong.
    const Case cases[] = {
        {24, true, "~1 min 30 sec", "high-end GPU (NVIDIA GeForce RTX 4090)"},
        {24, false, "~30 seconds", "high-end GPU (NVIDIA GeForce RTX 4090)"},
        {16.0, false, "~30 seconds", "high-end GPU (NVIDIA GeForce RTX 4090)"},
        {15.99, false, "~36 seconds", "strong GPU (NVIDIA GeForce RTX 4090)"},
        {8, true, "~2 min 18 sec", "modern GPU (NVIDIA GeForce RTX 4090)"},
        {6, false, "~1 min 3 sec", "capable GPU (NVIDIA GeForce RTX 4090)"},
        {4, false, "~1 min 28 sec", "entry-level GPU (NVIDIA GeForce RTX 4090)"},
        {2, true, "~7 min 24 sec", "limited GPU (NVIDIA GeForce RTX 4090)"},
        {nan, false, "~2 min 28 sec", "limited GPU (NVIDIA GeForce RTX 4090)"},
        {std::nullopt, true, "~11 min 24 sec", "CPU only"},
        {std::nullopt, false, "~3 min 48 sec", "CPU only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.label);
        // A nullopt size means an empty GPU list, which gives the CPU-only tier and label.
        const std::vector<GpuInfo> gpus = c.vram_gb ? one_gpu(*c.vram_gb) : std::vector<GpuInfo>{};
        const WallTimeTier tier = wall_time_tier(gpus);
        EXPECT_EQ(workflow::wall_time_text(workflow::wall_time_estimate_seconds(tier, c.strict)), c.text);
        EXPECT_EQ(workflow::wall_time_label(tier, gpus), c.label);
    }
}

TEST(WallTime, TextRoundsAndNamesWholeMinutes) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Seconds round to the nearest whole, but the form is chosen on the unrounded value: 59.5
    // stays "~60 seconds", while 60 gives "~1 min 0 sec". Whole minutes are named alone only from
    // 120 up, e.g. 180.4 rounds to 180 and reads "~3 minutes". Negative values clamp to zero.
    const Case cases[] = {
        {0, "~0 seconds"},
        {59.4, "~59 seconds"},
        {59.5, "~60 seconds"},
        {60, "~1 min 0 sec"},
        {119.4, "~1 min 59 sec"},
        {120, "~2 minutes"},
        {180.4, "~3 minutes"},
        {150.5, "~2 min 31 sec"},
        {3600, "~60 minutes"},
        {-5, "~0 seconds"},
        // Whole numbers saturate at the 32-bit maximum.
        {1.2e12, "~4294967295 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(workflow::wall_time_text(c.seconds), c.text);
    }
}

}  // namespace
}  // namespace corvalite::workflow
