// The stability probe ends its process, so it runs in the pass-runner tool as a child,
// with its artifact base pointed at a folder of the build tree.

#include <stdlib.h>

#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pass_fixture.hpp"
#include "support/probe_artifact_expectations.hpp"
#include "support/process.hpp"

namespace corvalite::testing {
namespace {

class StabilityProbeRun : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        const std::filesystem::path parent = std::filesystem::path(CORVALITE_BUILD_DIR) / "pass-test-artifacts";
        std::filesystem::create_directories(parent);
        std::string tmpl = (parent / "probe-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        artifact_base_ = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(artifact_base_);
        PassTest::TearDown();
    }

    std::filesystem::path artifact_base_;
};

TEST_F(StabilityProbeRun, ACountOfZeroRunsTwoPassesWritesTheArtifactAndExits) {
    serve_tiny_model();
    start_hub();
    ProcessSpec spec;
    spec.argv = {CORVALITE_PASS_RUNNER,
                 "--probe",
                 "0",
                 "--sweep",
                 "--strict",
                 "--download-size-mb",
                 "17",
                 "--cache-root",
                 cache_root_.string(),
                 "--artifact-base",
                 artifact_base_.string()};
    spec.env = base_test_env();
    spec.env["CORVALITE_MODEL_HUB_URL"] = hub_->base_url();
    spec.env["GGML_VK_VISIBLE_DEVICES"] = "";
    const ProcessResult run = run_process(spec);  // empty standard input: the Enter pause returns at once

    const auto files = probe_artifacts(artifact_base_);
    ASSERT_EQ(files.size(), 1u) << run.out << run.err;
    const std::string text = read_file(files[0]);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    const auto doc = nlohmann::ordered_json::parse(text);
    const std::string status = doc["evaluation"]["run_quality_status"];
    EXPECT_EQ(run.exit_code, status == "stable" ? 0 : 2) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(kProbeFileNamePattern)));

    // The output: two probe passes, the summary, the artifact line, then the pause.
    EXPECT_NE(run.out.find("  [INFO] Stability probe mode: running 2 repeated canonical passes (no submit)...\n"
                           "  [INFO] Probe pass 1/2...\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  [INFO] Probe pass 2/2...\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Probe pass 3/"), std::string::npos);
    EXPECT_EQ(run.out.find("Running real context sweep"), std::string::npos);
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(
  \[INFO\] Stability probe summary:
    decode range/cv: \d+\.\d\d% / \d+\.\d\d%
    prefill range/cv: \d+\.\d\d% / \d+\.\d\d%
    ttft range/cv: \d+\.\d\d% / \d+\.\d\d%
    representative pass: [12]/2
    run_quality_status=(stable|unstable) \| run_quality_reason=[^\n]+
    retry_guidance=[^\n]+
)"))) << run.out;
    const std::string tail =
        "  [OK] Artifact written: " + files[0].string() + "\n\nPress Enter to close this window...\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(run.out.find("RESULT "), std::string::npos);  // the probe never returns to the caller

    // The document: declared order, the representative pass's identity, both timings, the verdict.
    EXPECT_EQ(member_names(doc), kProbeDocumentMembers);
    EXPECT_TRUE(std::regex_match(doc["recorded_at_utc"].get<std::string>(), std::regex(kRecordedAtPattern)));
    EXPECT_EQ(doc["benchmark_profile_id"], "canonical_v1_1_tinyllama_q4km");
    EXPECT_EQ(doc["methodology_version"], "v1.1");
    EXPECT_EQ(doc["decode_target_tokens"], 256);
    EXPECT_EQ(doc["probe_runs"], 2);
    EXPECT_EQ(doc["backend_kind"], "cpu");
    EXPECT_EQ(doc["n_gpu_layers"], 0);
    EXPECT_EQ(doc["execution_profile"], "real_compat_cpu");
    EXPECT_EQ(doc["gpu_physical_detected"], false);
    EXPECT_EQ(doc["gpu_acceleration_active"], false);
    ASSERT_GE(doc["run_flags"].size(), 5u);
    EXPECT_EQ(doc["run_flags"][2], "context_sweep_skipped");  // the probe never sweeps
    ASSERT_EQ(doc["pass_timings"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& t = doc["pass_timings"][i];
        EXPECT_EQ(t["pass_index"], i + 1);
        EXPECT_TRUE(t["decode_tok_s"].is_number_float());
        EXPECT_GT(t["total_time_s"].get<double>(), 0.0);
    }
    const auto& e = doc["evaluation"];
    EXPECT_EQ(member_names(e),
              (std::vector<std::string>{"decode_range_pct", "prefill_range_pct", "ttft_range_pct", "decode_cv_pct",
                                        "prefill_cv_pct", "ttft_cv_pct", "selected_pass_index", "run_quality_status",
                                        "run_quality_reason", "failed_metrics", "retry_guidance"}));
    EXPECT_TRUE(e["selected_pass_index"] == 0 || e["selected_pass_index"] == 1);
}

}  // namespace
}  // namespace corvalite::testing
