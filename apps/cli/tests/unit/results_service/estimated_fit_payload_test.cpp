// The estimated-fit document: the machine, the estimated speeds and the fit summary.

#include <gtest/gtest.h>

#include <cmath>

#include "results_service/estimated_fit_payload.hpp"
#include "results_service/json_exchange.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;
using testing::desktop;

// The positional ModelFit fields map, in order, to capability, model_id, display_name, quant,
// min_vram_gb, min_ram_gb, estimated_decode_tok_s, status, confidence and why in the expected
// JSON. The status is written capitalised ("Likely"), while the confidence is written in lowercase
// ("medium").
QuickFitSummary summary() {
    QuickFitSummary s;
    s.capability = "all";
    s.top_models = {ModelFit{"coding", "tiny-coder", "Tiny Coder", "Q4_K_M", 4.0, 8.0, 384.5, FitStatus::Likely,
                             FitConfidence::Medium, "Meets memory envelope (VRAM 24.0/4.0 GB, RAM 62.7/8.0 GB)."}};
    s.bottleneck = "Balanced profile (no dominant bottleneck detected)";
    s.confidence = FitConfidence::Medium;
    s.catalog_version = "v7";
    return s;
}

// The synthetic compute and memory figures come from the machine, not from the options. The
// estimated speeds, the public flag and the country come from the options, and quick_fit always
// carries "version": "v1".
TEST(EstimatedFitPayload, WholeDocument) {
    json expected = json::parse(R"json({
      "benchmark": {
        "duration_seconds": 0, "estimated_gen_tok_s": 384.5, "estimated_prompt_tok_s": 615.2,
        "quick_fit": {
          "bottleneck": "Balanced profile (no dominant bottleneck detected)", "capability": "all",
          "catalog_version": "v7", "confidence": "medium", "version": "v1",
          "top_models": [{"capability": "coding", "confidence": "medium", "display_name": "Tiny Coder",
                          "estimated_decode_tok_s": 384.5, "min_ram_gb": 8.0, "min_vram_gb": 4.0,
                          "model_id": "tiny-coder", "quant": "Q4_K_M", "status": "Likely",
                          "why": "Meets memory envelope (VRAM 24.0/4.0 GB, RAM 62.7/8.0 GB)."}]},
        "synthetic_compute_gflops": 165200.0, "synthetic_memory_bw_gbps": 1008.0, "type": "estimated_fit_v1"},
      "metadata": {"client_version": "0.1.0", "country_code": "US", "is_public": true}})json");
    expected["hardware"] = testing::desktop_hardware_json();
    expected["system"] = testing::desktop_system_json();
    const json document = build_estimated_fit_payload(
        desktop(), summary(),
        {.estimated_prompt_tok_s = 615.2, .estimated_gen_tok_s = 384.5, .is_public = true, .country_code = "US"});
    EXPECT_EQ(document, expected) << document.dump(2);
    // JSON equality treats 0 and 0.0 as equal, so the integer kind of duration_seconds is checked
    // separately.
    EXPECT_TRUE(document["benchmark"]["duration_seconds"].is_number_integer());
    // Reparsing the dumped text as ordered_json keeps the key order found in the text, so this
    // checks the order that is actually written out.
    EXPECT_TRUE(testing::keys_sorted_at_every_level(nlohmann::ordered_json::parse(document.dump())));
}

// Covers three things at once: a machine without GPU fields, an empty model list, and speeds that
// are not finite.
TEST(EstimatedFitPayload, NoGpuNoModelsAndSpeedsThatAreNotFinite) {
    QuickFitSummary empty = summary();
    empty.top_models.clear();
    const json document = build_estimated_fit_payload(testing::bare_machine(), empty,
                                                      {.estimated_prompt_tok_s = std::nan(""),
                                                       .estimated_gen_tok_s = INFINITY,
                                                       .is_public = false,
                                                       .country_code = std::nullopt});
    const json& b = document["benchmark"];
    EXPECT_EQ(b["quick_fit"]["top_models"], json::array());
    // NaN and infinite speeds are written as null and are not omitted.
    EXPECT_TRUE(b["estimated_prompt_tok_s"].is_null());
    EXPECT_TRUE(b["estimated_gen_tok_s"].is_null());
    for (const char* key : {"synthetic_compute_gflops", "synthetic_memory_bw_gbps"}) {
        EXPECT_TRUE(b[key].is_null()) << key;
    }
    for (const char* key : {"gpu_model", "gpu_vendor", "vram_gb"}) {
        EXPECT_TRUE(document["hardware"][key].is_null()) << key;
    }
    EXPECT_TRUE(document["system"]["driver_version"].is_null());
    // A missing country is still written, as null.
    EXPECT_EQ(document["metadata"], json::parse(R"({"client_version": "0.1.0", "country_code": null,
                                                     "is_public": false})"));

    // Speeds of 0 (nothing listed) are numbers, written with their ".0".
    const json zero = build_estimated_fit_payload(
        desktop(), empty,
        {.estimated_prompt_tok_s = 0.0, .estimated_gen_tok_s = 0.0, .is_public = true, .country_code = "US"});
    // This is a text search because JSON equality cannot tell 0 from 0.0. Keys appear in byte
    // order, so gen comes before prompt.
    EXPECT_NE(json_body_text(zero).find(R"("estimated_gen_tok_s":0.0,"estimated_prompt_tok_s":0.0)"),
              std::string::npos);
}

}  // namespace
}  // namespace corvalite::results_service
