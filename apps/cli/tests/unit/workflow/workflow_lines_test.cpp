/*
 * Tests the fixed wording of the workflow's printed lines: hardware preflight, profile setup, VRAM
 * warning, confirmation notice, accelerator devices, failure report, header and step headings.
 * RecordingOutput captures what is printed; built with true it keeps ANSI colour codes, so those
 * cases also pin each tag's colour. desktop builds one fixed machine with an optional single GPU.
 */
#include "workflow/workflow_lines.hpp"

#include <gtest/gtest.h>

#include "support/recording_output.hpp"

namespace corvalite::workflow {
namespace {

using testing::RecordingOutput;

// A nullopt size leaves gpus empty; otherwise the GPU has CUDA cores and an architecture, so the
// optional lines can be shown or removed.
HardwareInfo desktop(std::optional<double> vram_gb) {
    HardwareInfo h;
    h.cpu.brand = "AMD Ryzen 9 7950X 16-Core Processor";
    h.cpu.physical_cores = 16;
    h.memory.total_gb = 63.2;
    if (vram_gb) {
        GpuInfo gpu;
        gpu.name = "NVIDIA GeForce RTX 4090";
        gpu.vram_gb = *vram_gb;
        gpu.cuda_cores = 16384;
        gpu.architecture = "Ada Lovelace";
        h.gpus.push_back(gpu);
    }
    return h;
}

TEST(WorkflowLines, PreflightListsTheFirstGpuOnlyWhenThereIsOne) {
    RecordingOutput with_gpu;
    // 23.99 GB is printed with one decimal as 24.0, and the block ends with a blank line.
    workflow::print_hardware_preflight(with_gpu, desktop(23.99));
    EXPECT_EQ(with_gpu.out_text(),
              "  [OK] GPU: NVIDIA GeForce RTX 4090 (24.0 GB VRAM)\n"
              "  [OK] CUDA Cores: 16384\n"
              "  [OK] Architecture: Ada Lovelace\n"
              "  [OK] CPU: AMD Ryzen 9 7950X 16-Core Processor (16 cores)\n"
              "  [OK] RAM: 63.2 GB\n\n");

    HardwareInfo bare_gpu = desktop(8);
    // Resetting the two optionals removes their lines, while the GPU line itself stays.
    bare_gpu.gpus[0].cuda_cores.reset();
    bare_gpu.gpus[0].architecture.reset();
    RecordingOutput without_extras;
    workflow::print_hardware_preflight(without_extras, bare_gpu);
    EXPECT_EQ(without_extras.out_text().find("CUDA"), std::string::npos);
    EXPECT_EQ(without_extras.out_text().find("Architecture"), std::string::npos);

    RecordingOutput cpu_only;
    workflow::print_hardware_preflight(cpu_only, desktop(std::nullopt));
    EXPECT_EQ(cpu_only.out_text(),
              "  [OK] CPU: AMD Ryzen 9 7950X 16-Core Processor (16 cores)\n"
              "  [OK] RAM: 63.2 GB\n\n");
}

TEST(WorkflowLines, ProfileSetupNamesModeSweepAndEstimate) {
    const benchmark::CanonicalProfile profile = benchmark::canonical_profile();
    RecordingOutput strict;
    // The fields are profile, estimate text, tier label, strict and context sweep, as the two
    // cases' opposite flags and lines show.
    workflow::print_profile_setup(strict,
                                  {profile, "~1 min 30 sec", "high-end GPU (NVIDIA GeForce RTX 4090)", true, false});
    EXPECT_EQ(strict.out_text(),
              "  [INFO] Model: TinyLlama 1.1B (Q4_K_M)\n"
              "  [INFO] Download: ~670 MB\n"
              "  [INFO] Estimated total wall time: ~1 min 30 sec (high-end GPU (NVIDIA GeForce RTX 4090))\n"
              "  [INFO] Real inference only (no synthetic metrics)\n"
              "  [INFO] Strict mode: enabled (default; 3 canonical passes, representative pass selected)\n"
              "  [INFO] Context sweep: disabled (use --context-sweep to enable)\n"
              "  [INFO] Profile: canonical_v1_1_tinyllama_q4km (v1.1)\n\n");

    RecordingOutput fast;
    workflow::print_profile_setup(fast, {profile, "~3 min 48 sec", "CPU only", false, true});
    EXPECT_NE(fast.out_text().find("  [INFO] Strict mode: disabled (--fast single-pass mode)\n"), std::string::npos);
    EXPECT_NE(fast.out_text().find("  [INFO] Context sweep: enabled (adds compatibility evidence runtime)\n"),
              std::string::npos);

    // The tag is dimmed.
    RecordingOutput coloured(true);
    workflow::print_profile_setup(coloured, {profile, "~30 seconds", "CPU only", false, false});
    // rfind at position 0 is a prefix test: the output must begin with the dimmed INFO tag.
    EXPECT_EQ(coloured.out_text().rfind("  \x1b[2m[INFO]\x1b[0m Model: ", 0), 0u);
}

TEST(WorkflowLines, VramWarningOnlyBelowTheRequirement) {
    const benchmark::CanonicalProfile profile = benchmark::canonical_profile();
    // The requirement is 2.0 GB and the check is strictly below, so exactly 2.0 passes. A machine
    // with no GPU never triggers the warning.
    EXPECT_TRUE(workflow::vram_below_requirement(desktop(1.5), profile));
    EXPECT_FALSE(workflow::vram_below_requirement(desktop(2.0), profile));
    EXPECT_FALSE(workflow::vram_below_requirement(desktop(std::nullopt), profile));

    RecordingOutput out(true);
    workflow::print_vram_warning(out, 1.5, profile.required_vram_gb);
    // WARN is yellow (33) and INFO blue (34) here, while the compatibility notice below prints
    // INFO in cyan (36), so tag colours differ by message.
    EXPECT_EQ(out.out_text(),
              "  \x1b[33m[WARN]\x1b[0m Warning: GPU has 1.5 GB VRAM, model requires 2.0 GB\n"
              "  \x1b[34m[INFO]\x1b[0m Will use CPU inference (slower)\n");
}

TEST(WorkflowLines, ConfirmationNoticeSaysWhatTheModeRuns) {
    RecordingOutput strict;
    workflow::print_confirmation_notice(strict, true);
    EXPECT_EQ(strict.out_text(),
              "\n  This run downloads ~670 MB on first execution and measures real inference.\n"
              "  No synthetic fallback is used in canonical mode.\n"
              "  Strict mode will execute 3 full canonical passes before submission.\n"
              "  Press Enter to continue or Ctrl+C to cancel...\n");
    RecordingOutput fast;
    workflow::print_confirmation_notice(fast, false);
    EXPECT_NE(fast.out_text().find("  Fast mode executes a single pass and may be marked non-competitive.\n"),
              std::string::npos);
}

TEST(WorkflowLines, AcceleratorDevicesOrTheCompatibilityFallback) {
    RecordingOutput devices;
    workflow::print_accelerator_devices(devices, {"Vulkan0", "Vulkan1"}, true);
    // Devices are listed with zero-based indexes, one per indented line.
    EXPECT_EQ(devices.out_text(), "  [INFO] Detected accelerator devices:\n    [0] Vulkan0\n    [1] Vulkan1\n");

    RecordingOutput strict(true);
    // With no devices, strict mode warns that it is switching to a single pass; fast mode only
    // informs that there will be no leaderboard.
    workflow::print_accelerator_devices(strict, {}, true);
    EXPECT_EQ(strict.out_text(),
              "  \x1b[33m[WARN]\x1b[0m Accelerated runtime unavailable. Switching to compatibility single-pass "
              "mode (--fast equivalent).\n");

    RecordingOutput fast(true);
    workflow::print_accelerator_devices(fast, {}, false);
    EXPECT_EQ(fast.out_text(),
              "  \x1b[36m[INFO]\x1b[0m Accelerated runtime unavailable. Running compatibility mode (no "
              "leaderboard).\n");
}

TEST(WorkflowLines, FailureReportGoesToStandardOutputWithTheTroubleshootingPage) {
    RecordingOutput out(true);
    workflow::print_benchmark_failed(out, "Failed to start download", "https://corvalite.invalid/troubleshooting");
    EXPECT_EQ(out.out_text(),
              "\n  \x1b[31m[ERR]\x1b[0m Canonical benchmark failed: Failed to start download\n"
              "  \x1b[31m[ERR]\x1b[0m No synthetic or fake fallback was executed.\n"
              "  Troubleshooting: \x1b[4;36mhttps://corvalite.invalid/troubleshooting\x1b[0m\n");
    // Nothing goes to standard error; the report and its underlined cyan link all go to standard
    // output.
    EXPECT_EQ(out.err_text(), "");
}

TEST(WorkflowLines, HeaderAndStepHeadings) {
    RecordingOutput out(true);
    workflow::print_workflow_header(out);
    // The boolean adds a blank line before the heading. The header is bold with a cyan 63-dash
    // rule and a blank line, and each step heading is bold over a dim 37-dash rule.
    workflow::print_step_heading(out, workflow::kStepPreflight, false);
    workflow::print_step_heading(out, workflow::kStepInference, true);
    EXPECT_EQ(out.out_text(),
              "\x1b[1m[START] Starting Canonical Benchmark v1.1\x1b[0m\n"
              "\x1b[36m" +
                  std::string(63, '-') +
                  "\x1b[0m\n\n"
                  "\x1b[1m[STEP] Step 1/4: Hardware Preflight\x1b[0m\n"
                  "\x1b[2m" +
                  std::string(37, '-') +
                  "\x1b[0m\n"
                  "\n\x1b[1m[STEP] Step 3/4: Real Inference Execution\x1b[0m\n"
                  "\x1b[2m" +
                  std::string(37, '-') + "\x1b[0m\n");
}

}  // namespace
}  // namespace corvalite::workflow
