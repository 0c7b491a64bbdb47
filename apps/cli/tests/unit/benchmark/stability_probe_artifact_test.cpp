/*
 * Checks the file a stability probe writes. Its name and path are derived from a UTC time. Its
 * JSON document combines the run metadata, the per-pass timings and the stability evaluation. The
 * document test fixes the whole pretty-printed text, so key order, indentation, number formatting
 * and the handling of NaN are all pinned.
 */
#include "benchmark/stability_probe_artifact.hpp"

#include <gtest/gtest.h>

#include "common/json_text.hpp"

namespace corvalite::benchmark {
namespace {

using namespace std::chrono;

// 2026-03-17 09:05:01 UTC.
const UtcTime kWhen = sys_days{year{2026} / 3 / 17} + hours{9} + minutes{5} + seconds{1};

TEST(StabilityProbeArtifact, FileNameAndPath) {
    // Sub-second parts are cut off, not rounded, so 999 ms past the second still gives 09-05-01;
    // the time is written with dashes in place of colons and ends in Z.
    EXPECT_EQ(stability_probe_file_name(kWhen + milliseconds{999}), "stability-probe-2026-03-17T09-05-01Z.json");
    // The file is placed under tests/fixtures/stability below the given root, with one separator
    // between the parts.
    EXPECT_EQ(stability_probe_path("/src/apps/cli", kWhen),
              "/src/apps/cli/tests/fixtures/stability/stability-probe-2026-03-17T09-05-01Z.json");
}

TEST(StabilityProbeArtifact, DocumentText) {
    CanonicalRunResult r;
    r.benchmark_profile_id = "canonical_v1_1_tinyllama_q4km";
    r.methodology_version = "v1.1";
    r.backend_kind = BackendKind::Vulkan;
    r.n_gpu_layers = 1000;
    r.execution_profile = ExecutionProfileKind::VerifiedGpu;
    r.gpu_physical_detected = true;
    r.gpu_acceleration_active = true;
    StabilityEvaluation e;
    e.decode_range_pct = 1571.931807752287;  // a value nlohmann's own writer prints with one digit too many
    e.ttft_cv_pct = std::numeric_limits<double>::quiet_NaN();
    e.selected_pass_index = 1;
    e.run_quality_status = RunQuality::Unstable;
    e.run_quality_reason = "strict stability failed";
    e.failed_metrics = {"decode", "ttft"};
    e.retry_guidance = "Retry later.";
    // probe_runs in the document comes from the third argument, 2 here, and is independent of the
    // number of passes listed.
    const std::string text = pretty_json_text(stability_probe_document(
        "2026-03-17T09:05:01+00:00", r, 2, {PassTiming{1, 50, 1000.5, 20, 12}, PassTiming{2, 51, 1000, 0.1, 13}}, e));
    // decode_target_tokens is 256 although no input sets it, and run_flags is an empty array.
    // Whole numbers keep a ".0", and the long decode range prints exactly the digits of its
    // literal. Evaluation fields left at their defaults print 0.0, and the NaN ttft cv becomes
    // null.
    EXPECT_EQ(text, R"({
  "recorded_at_utc": "2026-03-17T09:05:01+00:00",
  "benchmark_profile_id": "canonical_v1_1_tinyllama_q4km",
  "methodology_version": "v1.1",
  "decode_target_tokens": 256,
  "probe_runs": 2,
  "backend_kind": "vulkan",
  "n_gpu_layers": 1000,
  "execution_profile": "verified_gpu_v1_1",
  "gpu_physical_detected": true,
  "gpu_acceleration_active": true,
  "run_flags": [],
  "pass_timings": [
    {
      "pass_index": 1,
      "decode_tok_s": 50.0,
      "prefill_tok_s": 1000.5,
      "ttft_ms_p50": 20.0,
      "total_time_s": 12.0
    },
    {
      "pass_index": 2,
      "decode_tok_s": 51.0,
      "prefill_tok_s": 1000.0,
      "ttft_ms_p50": 0.1,
      "total_time_s": 13.0
    }
  ],
  "evaluation": {
    "decode_range_pct": 1571.931807752287,
    "prefill_range_pct": 0.0,
    "ttft_range_pct": 0.0,
    "decode_cv_pct": 0.0,
    "prefill_cv_pct": 0.0,
    "ttft_cv_pct": null,
    "selected_pass_index": 1,
    "run_quality_status": "unstable",
    "run_quality_reason": "strict stability failed",
    "failed_metrics": [
      "decode",
      "ttft"
    ],
    "retry_guidance": "Retry later."
  }
})");
}

}  // namespace
}  // namespace corvalite::benchmark
