// An accelerated canonical pass for real: Mesa's software Vulkan device (llvmpipe), which
// ggml lists only when GGML_VK_VISIBLE_DEVICES names it, carries the tiny model through
// the warm-up and the three-probe prefill path. Minutes long, hence the slow label.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

// Counts every occurrence, including overlapping ones, because each new search starts one
// character past the last match. An empty part would be counted at every position.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(SoftwareVulkanPass, WarmsUpAndProbesPrefillThreeTimes) {
    TempDir root;
    std::filesystem::create_directories(root.path() / "hub");
    // The model is served under the name that --filename asks the runner to fetch.
    std::filesystem::copy_file(CORVALITE_TINY_MODEL, root.path() / "hub" / "tiny.gguf");
    FakeService hub({"--serve-dir", (root.path() / "hub").string()});

    ProcessSpec spec;
    // The pass runner is run directly with a GPU reported as detected, and its model cache goes
    // under the temporary root.
    spec.argv = {CORVALITE_PASS_RUNNER, "--gpu-detected",
                 "--filename",          "tiny.gguf",
                 "--download-size-mb",  "17",
                 "--cache-root",        (root.path() / "tmp").string()};
    spec.env = base_test_env();
    spec.env["CORVALITE_MODEL_HUB_URL"] = hub.base_url();
    // "0" makes the first Vulkan device visible, whereas the workflow fixture's empty list hides
    // them all.
    spec.env["GGML_VK_VISIBLE_DEVICES"] = "0";
    const ProcessResult run = run_process(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // The exit code and an empty stderr are checked before the output is read.
    EXPECT_EQ(run.err, "");  // nothing of the library reaches the console

    const std::string& out = run.out;
    // If the device is missing, the failure message names the package that provides the software
    // device.
    ASSERT_NE(out.find("  Available devices:\n    [0] Vulkan0 (Gpu, "), std::string::npos)
        << "no software Vulkan device (package mesa-vulkan-drivers):\n"
        << out;
    // Both warm-up passes and the stabilization pass must run, and a skipped warm-up fails the
    // test.
    EXPECT_NE(out.find("\n[INFO] Warmup (non-scored): 2 passes for clock stabilization...\n"
                       "  [INFO] Warmup pass 1/2...\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  [INFO] Warmup pass 2/2...\n"), std::string::npos);
    EXPECT_NE(out.find("[OK] Warmup complete. Running thermal stabilization pass (non-scored)...\n"),
              std::string::npos);
    EXPECT_NE(out.find("[OK] Warmup complete\n"), std::string::npos);
    EXPECT_EQ(out.find("Warmup skipped"), std::string::npos);
    // Each probe line occurs three times, so three prefill measurements each ran three probes and
    // reported their median.
    EXPECT_EQ(count_of(out, "  [INFO] Prefill probe 2/3...\n"), 3u);
    EXPECT_EQ(count_of(out, "  [INFO] Prefill probe 3/3...\n"), 3u);
    EXPECT_EQ(count_of(out, "tok/s, median of 3 real probes)\n"), 3u);

    // rfind takes the last "RESULT " line. The 7 skips that prefix, and everything after it is
    // parsed as the JSON record.
    const std::size_t at = out.rfind("RESULT ");
    ASSERT_NE(at, std::string::npos) << out;
    const auto r = nlohmann::json::parse(out.substr(at + 7));
    EXPECT_EQ(r["execution_profile"], "verified_gpu_v1_1");
    EXPECT_EQ(r["reason_code"], "verified_gpu");
    EXPECT_EQ(r["gpu_acceleration_active"], true);
    EXPECT_EQ(r["backend_kind"], "vulkan");
    EXPECT_EQ(r["backend_label"], "llama.cpp (vulkan)");
    EXPECT_EQ(r["n_gpu_layers"], 1000);
    EXPECT_EQ(r["run_class"], "verified");
    EXPECT_NE(r["device_name"].get<std::string>().find("llvmpipe"), std::string::npos);
    // The context sweep is off, so its flag comes first, and no flag may mention compat, which
    // rules out a compatibility fallback.
    EXPECT_EQ(r["run_flags"][0], "context_sweep_skipped");
    for (const auto& flag : r["run_flags"]) {
        EXPECT_EQ(flag.get<std::string>().find("compat"), std::string::npos) << flag;
    }
    // Each prefill run must have used between 1024 and 2048 tokens.
    for (const auto& tokens : r["prefill_tokens"]) {
        EXPECT_GE(tokens.get<int>(), 1024);
        EXPECT_LE(tokens.get<int>(), 2048);
    }
}

}  // namespace
}  // namespace corvalite::testing
