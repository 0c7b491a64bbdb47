#include "benchmark/pass_rules.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace corvalite::benchmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PassRules, ModeParameters) {
    EXPECT_EQ(pass_mode(true), (PassMode{3, 1024, 2048, true}));
    EXPECT_EQ(pass_mode(false), (PassMode{1, 384, 768, false}));
}

TEST(PassRules, BackendKindFromTheBackendName) {
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"Vulkan", "vulkan"}, {"CUDA", "cuda"}, {"my-CuDa-backend", "cuda"}, {"Metal", "metal"}, {"CPU", "cpu"},
        {"BLAS", "cpu"},      {"", "cpu"},      {"vulkan+cuda", "cuda"},  // cuda is tested first
    };
    for (const auto& c : cases) EXPECT_EQ(backend_kind_text(backend_kind_of(c.name)), c.kind) << c.name;
}

TEST(PassRules, DeviceNameIsTheDescriptionUnlessBlank) {
    EXPECT_EQ(device_display_name("Vulkan0", "llvmpipe (LLVM 15.0.6, 256 bits)"), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(device_display_name("Vulkan0", "  RTX 4090 "), "  RTX 4090 ");  // used untrimmed
    EXPECT_EQ(device_display_name("Vulkan0", ""), "Vulkan0");
    EXPECT_EQ(device_display_name("Vulkan0", " \t\n"), "Vulkan0");
    EXPECT_EQ(device_display_name("Vulkan0", "\u00a0\u2003"), "Vulkan0");  // Unicode white space
}

TEST(PassRules, BackendCapabilityText) {
    EXPECT_EQ(backend_capability_text(true), "Vulkan GPU");
    EXPECT_EQ(backend_capability_text(false), "CPU");
}

TEST(PassRules, LocalStabilityLabel) {
    const QualityLabel stable{RunQuality::Stable, "strict stability thresholds passed"};
    const QualityLabel unstable{RunQuality::Unstable,
                                "stability thresholds failed (decode <= 4.0%, prefill <= 5.0%, ttft <= 8.0%)"};
    const struct {
        double decode, prefill, ttft;
        const QualityLabel& want;
    } cases[] = {
        {0, 0, 0, stable},     {4.0, 5.0, 8.0, stable}, {7.0, 0, 0, unstable},  {0, 0, 7.0, stable},
        {0, 0, 8.5, unstable}, {0, 5.01, 0, unstable},  {kNaN, 0, 0, unstable}, {0, 0, kNaN, unstable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(local_stability_label(c.decode, c.prefill, c.ttft), c.want)
            << c.decode << " " << c.prefill << " " << c.ttft;
    }
}

TEST(PassRules, RunClass) {
    EXPECT_EQ(run_class_text(verified_run_class(true, {})), "verified");
    EXPECT_EQ(run_class_text(verified_run_class(false, {"no_gpu_offload"})), "verified_cpu_compat");
    EXPECT_EQ(run_class_text(verified_run_class(true, {"context_sweep_skipped", "model_sha256_mismatch"})),
              "verified_hash_mismatch");
    EXPECT_EQ(run_class_text(verified_run_class(false, {"model_sha256_mismatch"})), "verified_hash_mismatch");
    EXPECT_EQ(run_class_text(verified_run_class(true, {"model_sha256_mismatch_x"})), "verified");
}

TEST(PassRules, InitialRunFlags) {
    const ExecutionProfile accelerated = decide_execution_profile(true, BackendKind::Vulkan, true);
    const ExecutionProfile no_gpu = decide_execution_profile(false, BackendKind::Cpu, false);
    const ExecutionProfile no_backend = decide_execution_profile(false, BackendKind::Cpu, true);
    const ExecutionProfile mismatch = decide_execution_profile(true, BackendKind::Cpu, true);
    using Flags = std::vector<std::string>;
    const struct {
        const char* what;
        PassStart start;
        Flags want;
    } cases[] = {
        {"accelerated", {accelerated, true, true, false, true}, Flags{}},
        {"accelerated, sweep off, digest differs",
         {accelerated, true, true, true, false},
         Flags{"model_sha256_mismatch", "context_sweep_skipped"}},
        {"no GPU in the record",
         {no_gpu, true, false, false, false},
         Flags{"no_gpu_offload", "no_gpu_detected", "context_sweep_skipped"}},
        {"no GPU and no device at all",
         {no_gpu, false, false, false, true},
         Flags{"no_gpu_offload", "no_gpu_detected"}},
        {"GPU but no device at all",
         {no_backend, false, false, false, false},
         Flags{"no_gpu_offload", "no_llama_devices_detected", "context_sweep_skipped"}},
        {"GPU, CPU device only",
         {no_backend, true, false, false, false},
         Flags{"no_gpu_offload", "no_accelerated_device", "context_sweep_skipped"}},
        {"accelerator on a cpu backend",
         {mismatch, true, true, true, false},
         Flags{"no_gpu_offload", "model_sha256_mismatch", "context_sweep_skipped"}},
    };
    for (const auto& c : cases) EXPECT_EQ(initial_run_flags(c.start), c.want) << c.what;
}

TEST(PassRules, TaskIsShownCutTo56Bytes) {
    EXPECT_EQ(task_display_text("Explain what VRAM is and why it matters for running local LLMs."),
              "Explain what VRAM is and why it matters for running loca");
    EXPECT_EQ(task_display_text("Summarize the following text in 5 bullet points."),
              "Summarize the following text in 5 bullet points.");
}

TEST(PassRules, RateFloorsTheSeconds) {
    EXPECT_DOUBLE_EQ(rate_per_second(256, 2.0), 128.0);
    EXPECT_DOUBLE_EQ(rate_per_second(3, 0.0), 3e9);
    EXPECT_DOUBLE_EQ(rate_per_second(0, 0.0), 0.0);
}

}  // namespace
}  // namespace corvalite::benchmark
