/*
 * Tests for the fit renderer: the header, the terminal text built from an estimate plus a
 * submission outcome, and the JSON document. The text cases run the real estimate over the
 * built-in catalogue, so their numbers match the ones pinned by the estimate tests. The JSON cases
 * build a FitResult by hand. Colour is checked both on and off. One case pushes control characters
 * through every text that comes from the service, to show they are replaced in the text but kept
 * in JSON. The submission outcome is one of three values: not submitted, submitted with an id and
 * two links, or failed with a message.
 */
#include "compat/fit_render.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

// CPU-only machine matching the estimate tests' one, so the coding list is the four Not
// Recommended fallback entries.
HardwareInfo no_gpu() {
    HardwareInfo hw;
    hw.memory.total_gb = 16.0;
    hw.cpu.logical_cores = 8;
    hw.cpu.estimated_performance_score = 200;
    return hw;
}

// 23.99 GB of VRAM shows as 24.0 GB, so the GPU line rounds to one decimal. No CPU score is set.
HardwareInfo rtx_4090() {
    HardwareInfo hw;
    hw.memory.total_gb = 63.9;
    hw.cpu.logical_cores = 32;
    GpuInfo gpu;
    gpu.name = "NVIDIA GeForce RTX 4090";
    gpu.vram_gb = 23.99;
    gpu.estimated_tflops_fp16 = 82.6;
    gpu.estimated_tflops_fp32 = 165.2;
    hw.gpus.push_back(gpu);
    return hw;
}

SourcedCatalog builtin() { return SourcedCatalog{builtin_capability_catalog(), "fallback_local"}; }

// Fields in order: capability, id, display name, quant, min VRAM, min RAM, speed, status,
// confidence, why.
ModelFit sample_fit() {
    return ModelFit{"coding", "m", "M", "Q4_K_M", 5.0, 8.0, 42.5, FitStatus::Likely, FitConfidence::Medium, "Fits."};
}

TEST(RenderFitHeader, BoldTitleAndCyanRule) {
    // The rule is 63 dashes. With colour, the title is bold and the rule cyan, each closed by a
    // reset.
    const std::string rule(63, '-');
    EXPECT_EQ(render_fit_header(false), "[FIT] Instant Fit (Estimated, No Leaderboard)\n" + rule + "\n");
    EXPECT_EQ(render_fit_header(true),
              "\x1b[1m[FIT] Instant Fit (Estimated, No Leaderboard)\x1b[0m\n\x1b[36m" + rule + "\x1b[0m\n");
}

TEST(RenderFitText, NoGpuListsTheFallbackEntries) {
    const FitResult result = estimate_fit(no_gpu(), builtin(), "coding", 10);
    // Without a GPU the GPU line is a WARN. Numbers print with one decimal. Generation is the mean
    // of the first three speeds, about 9.95, shown as 10.0. Prompt is 1.6 times that, about 15.92,
    // shown as 15.9.
    EXPECT_EQ(render_fit_text(no_gpu(), result, FitNotSubmitted{}, false),
              "  [INFO] Capability: coding | Top 10 | Catalog: v1-fallback (fallback_local)\n"
              "  [WARN] GPU: not detected (CPU compatibility only)\n"
              "  [OK] RAM: 16.0 GB | CPU Threads: 8\n"
              "\n"
              "[TOP MODELS]\n"
              "  1. Qwen 2.5 Coder 7B [coding] | Not Recommended | 10.3 tok/s\n"
              "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=low\n"
              "  2. StarCoder2 7B [coding] | Not Recommended | 10.0 tok/s\n"
              "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=low\n"
              "  3. Granite Code 8B [coding] | Not Recommended | 9.5 tok/s\n"
              "     quant=Q4_K_M | min_vram=5.5 GB | min_ram=8.0 GB | confidence=low\n"
              "  4. Codestral 22B [coding] | Not Recommended | 5.7 tok/s\n"
              "     quant=Q4_K_M | min_vram=14.0 GB | min_ram=20.0 GB | confidence=low\n"
              "  [BOTTLENECK] No accelerated GPU detected\n"
              "  [EST] Estimated prompt speed: 15.9 tok/s\n"
              "  [EST] Estimated generation speed: 10.0 tok/s\n"
              "\n"
              "Estimated result. Run `corvalite run --yes` for verified leaderboard eligibility.\n");
}

TEST(RenderFitText, ColoursOnlyTheTagsAndShowsTheSubmission) {
    // Top 2 lists only the two fastest models, and the speeds average just those two: (966.7 +
    // 955.1) / 2 ≈ 960.9, and 1.6 × 960.9 ≈ 1537.4.
    const FitResult result = estimate_fit(rtx_4090(), builtin(), "all", 2);
    // The second field is shown as the VIEW link; the third never appears in the text.
    const FitSubmitted submitted{"sub-1", "https://results.example/r/sub-1", "https://results.example/s/sub-1"};
    // With colour on, only the bracketed tags, the section heading and the footer carry escape
    // codes. Model lines and values stay plain.
    EXPECT_EQ(render_fit_text(rtx_4090(), result, submitted, true),
              "  \x1b[2m[INFO]\x1b[0m Capability: all | Top 2 | Catalog: v1-fallback (fallback_local)\n"
              "  \x1b[32m[OK]\x1b[0m GPU: NVIDIA GeForce RTX 4090 (24.0 GB VRAM)\n"
              "  \x1b[32m[OK]\x1b[0m RAM: 63.9 GB | CPU Threads: 32\n"
              "\n"
              "\x1b[1m[TOP MODELS]\x1b[0m\n"
              "  1. all-MiniLM-L6-v2 [embeddings] | Likely | 966.7 tok/s\n"
              "     quant=Q8_0 | min_vram=0.5 GB | min_ram=4.0 GB | confidence=medium\n"
              "  2. Nomic Embed Text [embeddings] | Likely | 955.1 tok/s\n"
              "     quant=Q4_K_M | min_vram=0.5 GB | min_ram=4.0 GB | confidence=medium\n"
              "  \x1b[1m[BOTTLENECK]\x1b[0m Balanced profile (no dominant bottleneck detected)\n"
              "  \x1b[34m[EST]\x1b[0m Estimated prompt speed: 1537.4 tok/s\n"
              "  \x1b[34m[EST]\x1b[0m Estimated generation speed: 960.9 tok/s\n"
              "  \x1b[32m[OK]\x1b[0m Estimated fit submitted: sub-1\n"
              "  \x1b[34m[VIEW]\x1b[0m https://results.example/r/sub-1\n"
              "\n"
              "\x1b[1;33mEstimated result. Run `corvalite run --yes` for verified leaderboard eligibility.\x1b[0m\n");
}

TEST(RenderFitText, SubmissionLinesAndNoCandidates) {
    // A default FitResult has no models and zero speeds, so it takes the no-candidates path.
    FitResult empty;
    empty.summary.capability = "math_reasoning";
    empty.summary.bottleneck = "B";
    empty.summary.catalog_version = "v2";
    empty.catalog_source = "remote";
    const std::string text =
        render_fit_text(no_gpu(), empty, FitSubmitFailed{"API error (503 Service Unavailable): down"}, false);
    // Without models the TOP MODELS heading is left out, and a WARN line follows the blank line
    // instead.
    EXPECT_NE(text.find("\n\n  [WARN] No candidates available for this capability.\n  [BOTTLENECK] B\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("[TOP MODELS]"), std::string::npos);
    // A failed submission adds one WARN line with its message after the speed lines, then the
    // blank line before the footer.
    EXPECT_NE(text.find("  [EST] Estimated prompt speed: 0.0 tok/s\n  [EST] Estimated generation speed: 0.0 tok/s\n"
                        "  [WARN] Failed to submit estimated fit: API error (503 Service Unavailable): down\n\n"),
              std::string::npos)
        << text;

    // A submission answer without a view link still shows the tag.
    const std::string no_view = render_fit_text(no_gpu(), empty, FitSubmitted{"id", "", ""}, false);
    EXPECT_NE(no_view.find("  [OK] Estimated fit submitted: id\n  [VIEW] \n\n"), std::string::npos) << no_view;
}

TEST(RenderFitText, TextsFromTheServiceCannotDriveTheTerminal) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Every service text here carries control bytes: ESC and BEL in the catalogue version, ESC in
    // the display name, and a newline in the quant.
    SourcedCatalog remote{{"v9\x1b]0;t\x07", "", {{"coding", {{"m", "Evil\x1b[2J Model", "Q4\nK", 1.0, 1.0, 10.0}}}}},
                          "remote"};
    const FitResult result = estimate_fit(rtx_4090(), remote, "coding", 1);
    const FitSubmitFailed error_body{"API error (500 Internal Server Error): a\x1b[31m\nb"};
    const std::string failed = render_fit_text(rtx_4090(), result, error_body, false);
    // Each control byte becomes one U+FFFD while the printable rest, such as "]0;t", stays, so no
    // escape sequence survives.
    EXPECT_NE(failed.find("Catalog: v9" + r + "]0;t" + r + " (remote)\n"), std::string::npos) << failed;
    EXPECT_NE(failed.find("  1. Evil" + r + "[2J Model [coding] | Likely | "), std::string::npos) << failed;
    EXPECT_NE(failed.find("     quant=Q4" + r + "K | "), std::string::npos) << failed;
    EXPECT_NE(failed.find("estimated fit: API error (500 Internal Server Error): a" + r + "[31m" + r + "b\n"),
              std::string::npos)
        << failed;
    const std::string submitted =
        render_fit_text(rtx_4090(), result, FitSubmitted{"id\r", "https://v/\x9b", ""}, false);
    EXPECT_NE(submitted.find("submitted: id" + r + "\n  [VIEW] https://v/" + r + "\n"), std::string::npos) << submitted;
    // No ESC byte remains anywhere in the uncoloured text.
    EXPECT_EQ(submitted.find('\x1b'), std::string::npos);

    // The JSON document keeps the texts as they are; its writer escapes control characters.
    EXPECT_EQ(fit_output_json(result, FitNotSubmitted{})["top_models"][0]["display_name"], "Evil\x1b[2J Model");
}

TEST(FitOutputJson, SortedKeysAndNullsForWhatIsMissing) {
    // Built by hand so every field has a known value.
    FitResult result;
    result.summary.capability = "all";
    result.summary.top_models = {sample_fit()};
    result.summary.bottleneck = "B";
    result.summary.confidence = FitConfidence::Medium;
    result.summary.catalog_version = "v1";
    result.top_requested = 10;
    result.catalog_source = "remote";
    result.updated_at = "2026-02-01";
    result.speeds = {42.5, 68.0};
    // Keys come out in alphabetical order at every level. mode and trust_state are written by the
    // JSON function, not taken from the result. A result that was not submitted has null for both
    // submitted and submit_error.
    EXPECT_EQ(fit_output_json(result, FitNotSubmitted{}).dump(),
              R"({"bottleneck":"B","capability":"all","catalog_source":"remote","catalog_version":"v1",)"
              R"("estimated_gen_tok_s":42.5,"estimated_prompt_tok_s":68.0,"mode":"estimated_fit_v1",)"
              R"("submit_error":null,"submitted":null,"top_models":[{"capability":"coding","confidence":"medium",)"
              R"("display_name":"M","estimated_decode_tok_s":42.5,"min_ram_gb":8.0,"min_vram_gb":5.0,"model_id":"m",)"
              R"("quant":"Q4_K_M","status":"Likely","why":"Fits."}],"trust_state":"estimated_no_leaderboard",)"
              R"("updated_at":"2026-02-01"})");

    const nlohmann::json ok = fit_output_json(result, FitSubmitted{"id", "https://v", ""});
    // A successful submission becomes an object: view_url comes from the second field and
    // share_url from the third. submit_error stays null.
    EXPECT_EQ(ok["submitted"].dump(), R"({"share_url":"","submission_id":"id","view_url":"https://v"})");
    EXPECT_TRUE(ok["submit_error"].is_null());

    // Infinity and NaN cannot be JSON numbers, so both speeds must come out as null.
    result.speeds = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    const nlohmann::json failed = fit_output_json(result, FitSubmitFailed{"Submission failed: no"});
    // A failed submission sets submit_error to its message and leaves submitted null.
    EXPECT_EQ(failed["submit_error"], "Submission failed: no");
    EXPECT_TRUE(failed["submitted"].is_null());
    EXPECT_TRUE(failed["estimated_gen_tok_s"].is_null());
    EXPECT_TRUE(failed["estimated_prompt_tok_s"].is_null());
}

TEST(ModelFitsToJson, OneSortedObjectPerFitAndNullForNonFiniteFloats) {
    // An empty list gives an empty array, not null.
    EXPECT_EQ(model_fits_to_json({}).dump(), "[]");
    ModelFit odd = sample_fit();
    odd.estimated_decode_tok_s = std::numeric_limits<double>::quiet_NaN();
    const nlohmann::json list = model_fits_to_json({sample_fit(), odd});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["estimated_decode_tok_s"], 42.5);
    EXPECT_TRUE(list[1]["estimated_decode_tok_s"].is_null());
    // Apart from the NaN speed, the second object must match the sample field for field, with the
    // same sorted keys.
    nlohmann::json rest = list[1];
    rest.erase("estimated_decode_tok_s");
    EXPECT_EQ(rest.dump(),
              R"({"capability":"coding","confidence":"medium","display_name":"M","min_ram_gb":8.0,"min_vram_gb":5.0,)"
              R"("model_id":"m","quant":"Q4_K_M","status":"Likely","why":"Fits."})");
}

}  // namespace
}  // namespace corvalite
