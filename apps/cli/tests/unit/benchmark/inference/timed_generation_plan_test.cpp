/*
 * Tests the helpers around timed generation: splitting a prompt into prefill steps, capping the
 * prompt length, the live progress line, and the device-type labels and accelerator lookup.
 */
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/inference/devices.hpp"
#include "benchmark/inference/timed_generation.hpp"

namespace corvalite::inference {
namespace {

TEST(PrefillPlan, FeedsStepsOf512) {
    struct Case {
        std::size_t n;
        std::vector<PrefillStep> steps;
    };
    // Steps are [start, end) ranges of at most 512 tokens with a shorter last one, e.g. 1300 gives
    // 512, 512 and 276; an empty prompt has no steps.
    const Case cases[] = {
        {0, {}},
        {1, {{0, 1}}},
        {512, {{0, 512}}},
        {768, {{0, 512}, {512, 768}}},
        {1300, {{0, 512}, {512, 1024}, {1024, 1300}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plan_prefill(c.n), c.steps) << c.n;
    }
    // Every prefill step must fit in one batch.
    static_assert(kBatchCapacity >= kPrefillStep);
}

TEST(PrefillPlan, CutKeepsAtMostTheLimit) {
    EXPECT_EQ(cut_prompt_length(1000, 768), 768u);
    // A limit of 0 leaves the length uncut.
    EXPECT_EQ(cut_prompt_length(1000, 0), 1000u);
    EXPECT_EQ(cut_prompt_length(500, 768), 500u);
    EXPECT_EQ(cut_prompt_length(768, 768), 768u);
}

TEST(ProgressLine, CountInThreeColumnsRateWithOneDecimalInFive) {
    EXPECT_EQ(progress_line(50, 1.0), "\r  [ 50t @  50.0t/s]");
    EXPECT_EQ(progress_line(250, 4.0), "\r  [250t @  62.5t/s]");
    // Values wider than their columns are printed in full.
    EXPECT_EQ(progress_line(1000, 0.5), "\r  [1000t @ 2000.0t/s]");
    // 50 / 1e-9 = 5e10 tokens per second.
    EXPECT_EQ(progress_line(50, 0.0), "\r  [ 50t @ 50000000000.0t/s]");  // elapsed floored at 1e-9 s
}

TEST(DeviceTypes, LabelsAndAcceleratorKinds) {
    struct Case {
        DeviceType type;
        const char* label;
        bool accelerator;
    };
    const Case cases[] = {
        {DeviceType::Cpu, "Cpu", false},
        {DeviceType::Gpu, "Gpu", true},
        {DeviceType::IntegratedGpu, "IntegratedGpu", true},
        {DeviceType::Accelerator, "Accelerator", true},
        {DeviceType::Unknown, "Unknown", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device_type_label(c.type), c.label);
        // Only the two GPU kinds and Accelerator count as accelerators; Unknown does not.
        EXPECT_EQ(is_accelerator_type(c.type), c.accelerator);
    }
    InferenceDevice cpu{0, "CPU", "cpu", "CPU", DeviceType::Cpu, 0, 0};
    InferenceDevice gpu{1, "Vulkan0", "gpu", "Vulkan", DeviceType::Gpu, 0, 0};
    // The first GPU is found and the duplicate after it is ignored; a list with only a CPU yields
    // nothing.
    EXPECT_EQ(first_accelerator({cpu, gpu, gpu}), 1u);
    EXPECT_EQ(first_accelerator({cpu}), std::nullopt);
}

}  // namespace
}  // namespace corvalite::inference
