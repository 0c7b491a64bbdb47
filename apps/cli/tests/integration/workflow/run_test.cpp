// `run` end to end against the loopback service: the console transcript, the model
// download, and the switch to one compatibility pass on a machine without accelerators.

#include <gtest/gtest.h>

#include "workflow_fixture.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

// Each of these two lines is passed to run_prefix_until_step_three, which yields the exact
// transcript before step 3 for that mode.
const std::string kFastModeLine = "  [INFO] Strict mode: disabled (--fast single-pass mode)\n";
const std::string kStrictModeLine =
    "  [INFO] Strict mode: enabled (default; 3 canonical passes, representative pass selected)\n";
// The heading of step 3 and the build's capability, which every run on this build prints.
const std::string kStepThreeOpening = "\n[STEP] Step 3/4: Real Inference Execution\n" + std::string(37, '-') +
                                      "\n  [INFO] Runtime capability: Vulkan GPU\n";

// What a fast single pass on the CPU-only host prints from step 4 on, when the results
// service is down.
const std::string kNotSubmittedTail = R"(
[STEP] Step 4/4: Verify + Submit Results
-------------------------------------

---------------------------------------------------------------
[SUMMARY] BENCHMARK RESULTS
---------------------------------------------------------------
  Hardware: CPU only
  Model: TinyLlama 1.1B (Q4_K_M)
  Backend: llama.cpp (cpu)
  Local Assessment: Real Compatibility (No Leaderboard)
  Profile: canonical_v1_1_tinyllama_q4km
  Methodology: v1.1
  Decode Throughput: {num} tok/s
  Prefill Throughput: {num} tok/s
  TTFT p50: {num} ms
  Runtime Backend: cpu
  GPU Layers: 0
  Execution Profile: real_compat_cpu
  GPU Detected: false
  GPU Acceleration: false
  Execution Reason: no_gpu_detected
  Max Verified Context: not measured
  Recommended Context: not measured
  Local Leaderboard Readiness: NO
  Strict Mode: disabled (--fast)
  Canonical Pass Time: {num} s
  Total Scored Session Time: {num} s
  Run Quality: stable (passed strict stability policy (range/cv: decode 0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%))
  Memory Architecture: integrated_shared | EMM: 0.0 GB
  Class (local): {any}
---------------------------------------------------------------

[INFO] SCORE GUIDE
-------------------------------------
  Decode Throughput: {num} tok/s (official leaderboard score, median across canonical prompts)
  Prefill Throughput: {num} tok/s (tie-break 1; prompt processing speed)
  TTFT p50: {num} ms (tie-break 2; lower is better)
  Timing: canonical_scored={num}s | scored_session_total={num}s
  Class: {any}

[INFO] STABILITY CHECK
-------------------------------------
  strict_mode=false | passes=1 | selected_pass=1
  decode range/cv={num}% / 0.00% (range limit 4.0%)
  prefill range/cv={num}% / 0.00% (range limit 5.0%)
  ttft range/cv={num}% / 0.00% (range limit 8.0%)
  run_quality_status=stable | run_quality_reason=passed strict stability policy (range/cv: decode 0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)

[STEP] Submitting result...
  [WARN] API unavailable. Result was not submitted.
[STEP] Results
-------------------------------------
  [WARN] Results not submitted (API unavailable)

---------------------------------------------------------------
[OK] Run completed.
---------------------------------------------------------------

Press Enter to close this window...
)";

TEST_F(WorkflowRun, FastRunWithTheResultsServiceDown) {
    // Health answers 503 with status "down". The run still completes its pass locally but cannot
    // submit, giving exit code 2 and an empty stderr.
    start_service(json{{"routes", {{"GET /api/health", {{"status", 503}, {"body", {{"status", "down"}}}}}}}});
    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err, "");

    // Everything up to the passes, to the letter.
    const std::string head = run_prefix_until_step_three(kFastModeLine, "~3 min 48 sec") +
                             "  [WARN] Verification session unavailable. Benchmark will continue, but verified "
                             "submit is disabled.\n"
                             "  [INFO] Verification detail: API health check returned unavailable\n" +
                             kStepThreeOpening +
                             "  [INFO] Accelerated runtime unavailable. Running compatibility mode (no leaderboard).\n"
                             "[INFO] Downloading model: TinyLlama 1.1B (Q4_K_M)\n";
    // Only a prefix of the output is compared here. The measured part in the middle is checked
    // piecewise below.
    ASSERT_EQ(r.out.substr(0, head.size()), head);

    // From step 4 on, with the measured figures left open.
    const std::size_t step4 = r.out.find("\n[STEP] Step 4/4");
    ASSERT_NE(step4, std::string::npos) << r.out;
    EXPECT_TRUE(matches_template(r.out.substr(step4), kNotSubmittedTail)) << r.out.substr(step4);
    // One pass in between.
    EXPECT_EQ(r.out.find("Canonical pass 1/"), std::string::npos);
    const std::size_t prompts = r.out.find("[INFO] Running canonical scored prompts...");
    ASSERT_NE(prompts, std::string::npos);
    // Searching again from one past the first hit proves the scored-prompt line occurs exactly
    // once, which means one pass ran.
    EXPECT_EQ(r.out.find("[INFO] Running canonical scored prompts...", prompts + 1), std::string::npos);

    // The model came down once and lies complete in the cache, alone.
    EXPECT_EQ(downloads(), 1u);
    // A byte-for-byte match with the served file shows the download is complete.
    EXPECT_EQ(read_file(cache_dir() / kCanonicalFile), read_file(served_ / kCanonicalFile));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(cache_dir())) ++entries;
    // A count of one entry shows no temporary or partial file remains beside the model.
    EXPECT_EQ(entries, 1u);
    // Nothing was sent to the service but health checks.
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit").empty());
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit-verified").empty());
}

TEST_F(WorkflowRun, StrictRunWithoutAcceleratorSwitchesToOneCompatibilityPass) {
    // The session names its own model artifact, which the run then downloads.
    const std::string digest = tiny_model_sha256();
    json session = session_answer(digest);
    // The hub request path is built from model_id, model_revision and model_filename in that
    // order. This session produces
    // /Corvalite/Canonical-GGUF/resolve/v1/canonical-session.Q4_K_M.gguf, which is checked below.
    session["model_id"] = "Corvalite/Canonical-GGUF";
    session["model_filename"] = "canonical-session.Q4_K_M.gguf";
    session["model_revision"] = "v1";
    // Copying the canonical file under the session's name lets the loopback service serve that
    // path, and keeps the digest equal to tiny_model_sha256().
    std::filesystem::copy_file(served_ / kCanonicalFile, served_ / "canonical-session.Q4_K_M.gguf");
    start_service(json{{"routes",
                        {{"POST /api/benchmark-sessions/start", {{"body", session}}},
                         {"POST /api/benchmarks/submit-verified",
                          {{"body",
                            {{"success", true},
                             {"submission_id", "sub-1"},
                             {"validation_status", "accepted"},
                             {"validation_reason", "verified session, CPU compatibility"},
                             {"is_leaderboard_eligible", true},
                             {"benchmark_type", "verified"},
                             {"power_tier", "B"},
                             {"rank_global", {{"position", 3}, {"total", 100}}},
                             {"rank_class", {{"position", "+2"}, {"total", "40"}}},
                             {"view_url", "  http://127.0.0.1:{PORT}/results/sub-1/  "},
                             {"share_url", "http://127.0.0.1:{PORT}/results/sub-1?share=1"}}}}}}}});
    // No --fast, so the run starts in strict mode with the ~11 min 24 sec estimate. It is expected
    // to exit 0 after the accepted verified submission.
    const ProcessResult r = run({"run", "--yes"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");

    // The estimate counts three passes; the runtime then switches to one.
    const std::string head = run_prefix_until_step_three(kStrictModeLine, "~11 min 24 sec") +
                             "  [OK] Verification session ready (expires: 2030-01-01T00:00:00Z)\n" + kStepThreeOpening +
                             "  [WARN] Accelerated runtime unavailable. Switching to compatibility single-pass mode "
                             "(--fast equivalent).\n";
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    // The runtime switched before any pass, so no strict-mode running line appears. The summary
    // and stability block both report a single non-strict pass.
    EXPECT_EQ(r.out.find("Strict mode: running"), std::string::npos);
    EXPECT_NE(r.out.find("  Strict Mode: disabled (--fast)\n"), std::string::npos);
    EXPECT_NE(r.out.find("  Local Leaderboard Readiness: NO\n"), std::string::npos);
    EXPECT_NE(r.out.find("  strict_mode=false | passes=1 | selected_pass=1\n"), std::string::npos);
    // downloads() stays at 0 because the built-in file is never fetched here. The session's
    // artifact is counted through its own request path instead.
    EXPECT_EQ(downloads(), 0u);
    EXPECT_EQ(service_->requests_to("GET", "/Corvalite/Canonical-GGUF/resolve/v1/canonical-session.Q4_K_M.gguf").size(),
              1u);
    EXPECT_TRUE(std::filesystem::exists(cache_dir() / "canonical-session.Q4_K_M.gguf"));

    // The verified document the service received.
    const auto sent = service_->requests_to("POST", "/api/benchmarks/submit-verified");
    ASSERT_EQ(sent.size(), 1u);
    const json doc = json::parse(sent[0]["body"].get<std::string>());
    std::vector<std::string> keys;
    // Plain nlohmann::json keeps object keys sorted, so items() yields them alphabetically. The
    // comparison therefore demands exactly these five top-level keys.
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"benchmark", "hardware", "metadata", "session", "system"}));
    EXPECT_EQ(doc["session"]["session_id"], "sess-1");
    EXPECT_EQ(doc["session"]["challenge_token"], "challenge-1");
    EXPECT_EQ(doc["benchmark"]["model_sha256"], digest);
    EXPECT_EQ(doc["benchmark"]["strict_mode"], false);
    EXPECT_EQ(doc["benchmark"]["execution_profile"], "real_compat_cpu");
    EXPECT_EQ(doc["benchmark"]["benchmark_type"], "verified_cpu_compat");
    EXPECT_EQ(doc["benchmark"]["model_id"], "Corvalite/Canonical-GGUF");
    EXPECT_EQ(doc["benchmark"]["model_filename"], "canonical-session.Q4_K_M.gguf");
    EXPECT_EQ(doc["benchmark"]["model_revision"], "v1");
    EXPECT_EQ(doc["benchmark"]["run_quality_status"], "stable");
    // Strict mode was requested, but only one pass timing is sent, matching the compatibility
    // switch.
    EXPECT_EQ(doc["benchmark"]["pass_timings"].size(), 1u);
    // A verified run is submitted as public, while `benchmark` in commands_test sends false.
    EXPECT_EQ(doc["metadata"]["is_public"], true);
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit").empty());

    // The answer's verdict, ranks and the page opened at its normalised address.
    const std::string view = service_->base_url() + "/results/sub-1";
    // Each answer field is shown on its own line. country rank is absent from the answer and
    // appears as pending. Opening prints the normalised address followed by a blank line.
    EXPECT_NE(r.out.find("[STEP] Results\n" + std::string(37, '-') +
                         "\n"
                         "  [OK] Submission accepted.\n"
                         "  [INFO] Validation status: accepted\n"
                         "  [INFO] Validation reason: verified session, CPU compatibility\n"
                         "  [OK] Leaderboard eligible: YES\n"
                         "  [INFO] Server Trust State: Verified GPU (Leaderboard Eligible)\n"
                         "  [INFO] Class: B\n"
                         "  [INFO] Global Rank: #3/100\n"
                         "  [INFO] Cohort Rank: #2/40\n"
                         "  [INFO] Country Rank: pending\n"
                         "  [OK] Opening: " +
                         view + "\n\n"),
              std::string::npos)
        << r.out;
    // The address given to the opener is the same trimmed string without the trailing slash, not
    // the raw view_url.
    EXPECT_EQ(opened(), (std::vector<std::string>{"1", view}));
}

}  // namespace
}  // namespace corvalite::testing
