// The real-run document: the machine and the run's headline figures.

#include <gtest/gtest.h>

#include <cmath>

#include "results_service/real_run_payload.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;
using testing::accelerated_run;
using testing::desktop;

// Hardware and system come from the shared expected objects, the synthetic figures from the
// desktop GPU, and type, duration, visibility and country from the options passed in. Estimated
// speeds and VRAM use are null because the run sets none.
TEST(RealRunPayload, WholeDocument) {
    json expected = json::parse(R"json({
      "benchmark": {
        "duration_seconds": 17, "estimated_gen_tok_s": null, "estimated_prompt_tok_s": null,
        "real_gen_tok_s": 150.25, "real_model_name": "TinyLlama 1.1B (Q4_K_M)", "real_model_size": "1.1B-Q4_K_M",
        "real_prompt_tok_s": 2500.5, "real_vram_used_mb": null, "synthetic_compute_gflops": 165200.0,
        "synthetic_memory_bw_gbps": 1008.0, "type": "quick"},
      "metadata": {"client_version": "0.1.0", "country_code": "DE", "is_public": true}})json");
    expected["hardware"] = testing::desktop_hardware_json();
    expected["system"] = testing::desktop_system_json();
    const json document = build_real_run_payload(desktop(), accelerated_run(), {"quick", 17, true, "DE"});
    EXPECT_EQ(document, expected) << document.dump(2);
    // Re-parsing the dumped text into ordered_json checks that the text itself lists keys in
    // ascending order at every level.
    EXPECT_TRUE(testing::keys_sorted_at_every_level(nlohmann::ordered_json::parse(document.dump())));
}

// NaN and infinite speeds become null, a set VRAM figure is written as given, the type text passes
// through unchanged, and the bare machine leaves the GPU fields and synthetic figures null.
TEST(RealRunPayload, FiguresDurationAndNulls) {
    benchmark::CanonicalRunResult run = accelerated_run();
    run.real_gen_tok_s = std::nan("");
    run.real_prompt_tok_s = INFINITY;
    run.real_vram_used_mb = 3000;
    const json document = build_real_run_payload(testing::bare_machine(), run, {"custom type", 0, false, std::nullopt});
    const json& b = document["benchmark"];
    EXPECT_TRUE(b["real_gen_tok_s"].is_null());
    EXPECT_TRUE(b["real_prompt_tok_s"].is_null());
    EXPECT_EQ(b["real_vram_used_mb"], 3000);
    EXPECT_EQ(b["type"], "custom type");
    EXPECT_TRUE(b["synthetic_compute_gflops"].is_null());
    EXPECT_TRUE(document["hardware"]["gpu_model"].is_null());
    EXPECT_EQ(document["metadata"], json::parse(R"({"client_version": "0.1.0", "country_code": null,
                                                     "is_public": false})"));

    // Duration keeps its low 32 bits as a signed value: 2^31 becomes -2147483648 and 2^32 + 9
    // becomes 9.
    const std::pair<std::uint64_t, std::int64_t> durations[] = {
        {0, 0}, {2147483647, 2147483647}, {2147483648ull, -2147483648ll}, {(1ull << 32) + 9, 9}};
    for (const auto& [seconds, written] : durations) {
        const json document = build_real_run_payload(desktop(), run, {"quick", seconds, true, "US"});
        EXPECT_EQ(document["benchmark"]["duration_seconds"], written) << seconds;
    }
}

}  // namespace
}  // namespace corvalite::results_service
