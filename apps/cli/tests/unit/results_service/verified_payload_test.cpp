// The verified benchmark document: its members, conversions, capability matrix and sweep.

#include <gtest/gtest.h>

#include <cmath>

#include "results_service/capability_matrix.hpp"
#include "results_service/verified_payload.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using benchmark::CanonicalRunResult;
using benchmark::RunQuality;
using benchmark::SweepLevelStatus;
using nlohmann::json;
using testing::accelerated_run;
using testing::desktop;
using testing::keys_of;
using testing::session;

// Builds the document from the fixture session, the given hardware and run, and an options triple
// of a 64-character model hash, the public flag and the country. The hash appears verbatim as
// model_sha256.
json verified(const CanonicalRunResult& run, const HardwareInfo& hardware = desktop(), bool is_public = true,
              const std::optional<std::string>& country = "US") {
    auto document = build_verified_payload(session(), hardware, run, {std::string(64, 'c'), is_public, country});
    EXPECT_TRUE(document.ok());
    // On a failed build the EXPECT above records the failure, and an empty json comes back instead
    // of dereferencing the error, so later lookups compare against null rather than crashing.
    return document.ok() ? *document : json();
}

// Pins every field of the accelerated strict run. The sample's decode_tok_s equals 256 / 1.7, and
// its prefill_tok_s equals 100 / 0.04. duration_seconds is 5 because total_time_s 5.4 rounds down,
// as the duration test below checks.
TEST(VerifiedPayload, WholeDocumentOfAnAcceleratedStrictRun) {
    json expected = json::parse(R"json({
      "benchmark": {
        "backend_kind": "vulkan", "benchmark_profile_id": "canonical_v1_1_tinyllama_q4km",
        "benchmark_type": "verified_v1_1", "binary_sha256": "unavailable",
        "capability_frontier_671b_status": "not_evaluated",
        "capability_matrix": {
          "categories": {
            "coding": {"confidence": "high", "status": "Verified"},
            "embeddings": {"confidence": "high", "status": "Verified"},
            "general_chat": {"confidence": "high", "status": "Verified"},
            "image_generation": {"confidence": "low", "status": "Not Evaluated"},
            "math_reasoning": {"confidence": "medium", "status": "Likely"},
            "vlm": {"confidence": "high", "status": "Verified"}},
          "confidence": "high",
          "notes": "Capability matrix is conservative and derived from canonical decode throughput plus execution profile.",
          "version": "v1.4"},
        "decode_samples": [{"decode_seconds": 1.7, "decode_tok_s": 150.58823529411765, "decoded_tokens": 256,
                            "prefill_seconds": 0.04, "prefill_tok_s": 2500.0, "prefill_tokens": 100,
                            "prompt_index": 0, "ttft_ms": 12.5}],
        "device_name": "NVIDIA GeForce RTX 4090", "duration_seconds": 5, "execution_profile": "verified_gpu_v1_1",
        "gpu_acceleration_active": true, "gpu_physical_detected": true, "methodology_version": "v1.1",
        "model_filename": "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf",
        "model_id": "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF", "model_revision": "main",
        "model_sha256": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
        "n_gpu_layers": 1000,
        "pass_timings": [
          {"decode_tok_s": 149.0, "pass_index": 1, "prefill_tok_s": 2490.0, "total_time_s": 5.3, "ttft_ms_p50": 12.4},
          {"decode_tok_s": 150.25, "pass_index": 2, "prefill_tok_s": 2500.5, "total_time_s": 5.4, "ttft_ms_p50": 12.5},
          {"decode_tok_s": 151.0, "pass_index": 3, "prefill_tok_s": 2510.0, "total_time_s": 5.5, "ttft_ms_p50": 12.6}],
        "prompt_pack_hash": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "real_gen_tok_s": 150.25, "real_model_name": "TinyLlama 1.1B (Q4_K_M)", "real_model_size": "1.1B-Q4_K_M",
        "real_prompt_tok_s": 2500.5, "real_vram_used_mb": null, "reason_code": "verified_gpu",
        "run_flags": ["context_sweep_skipped", "strict_stability_enabled_3runs"],
        "run_quality_reason": "passed strict stability policy", "run_quality_status": "stable",
        "score_decode_tok_s": 150.25, "score_prefill_tok_s": 2500.5, "score_ttft_ms_p50": 12.5,
        "session_total_seconds": 16.2, "stability_decode_range_pct": 1.25, "stability_prefill_range_pct": 2.5,
        "stability_ttft_range_pct": 3.75, "strict_mode": true, "strict_pass_count": 3, "strict_selected_pass": 2,
        "synthetic_compute_gflops": 165200.0, "synthetic_memory_bw_gbps": 1008.0,
        "tier_policy_version": "v5_class_only_v1", "timing_semantics_version": "v1.4.1",
        "total_time_s": 5.4, "total_tokens": 768, "vram_peak_mb": null},
      "metadata": {"client_version": "0.1.0", "country_code": "US", "is_public": true},
      "session": {"challenge_token": "token-\"secret\"", "session_id": "sess-1"}})json");
    // The hardware and system sections come from the same fixture helpers that build the desktop
    // machine, so they are not written out in the literal.
    expected["hardware"] = testing::desktop_hardware_json();
    expected["system"] = testing::desktop_system_json();
    const json document = verified(accelerated_run());
    EXPECT_EQ(document, expected) << document.dump(2);
    // A key count that gives a plain failure message when a benchmark field is added or dropped.
    EXPECT_EQ(document["benchmark"].size(), 46u);
}

TEST(VerifiedPayload, CompactTextHasSortedKeysAtEveryLevel) {
    CanonicalRunResult run = accelerated_run();
    // A one-level sweep is added so the document has nested objects inside arrays, and the sort
    // check reaches them.
    run.context_sweep =
        benchmark::ContextSweepResult{"v1", {{1024, SweepLevelStatus::Verified, 900, 140.0, 80.0, 9.0, {}}}, 1024, 819};
    const json document = verified(run);
    const std::string text = document.dump();
    // Reparsing as ordered_json keeps the keys in the order the text wrote them; a plain json
    // would re-sort them and hide an unsorted dump.
    const auto reread = nlohmann::ordered_json::parse(text);
    EXPECT_TRUE(testing::keys_sorted_at_every_level(reread));
    EXPECT_EQ(json::parse(text), document);
}

TEST(VerifiedPayload, AnonymousRunWithoutCountry) {
    // A private run with no country gives is_public false and a null country_code, and
    // client_version is unchanged.
    const json metadata = verified(accelerated_run(), desktop(), false, std::nullopt)["metadata"];
    EXPECT_EQ(metadata, json::parse(R"({"client_version": "0.1.0", "country_code": null, "is_public": false})"));
}

TEST(VerifiedPayload, MachineWithoutGpu) {
    // With no GPU, each GPU-derived field is written as null rather than left out, including the
    // driver version and both synthetic figures.
    const json document = verified(accelerated_run(), testing::bare_machine());
    for (const char* key : {"gpu_model", "gpu_vendor", "vram_gb"}) EXPECT_TRUE(document["hardware"][key].is_null());
    EXPECT_TRUE(document["system"]["driver_version"].is_null());
    EXPECT_TRUE(document["benchmark"]["synthetic_compute_gflops"].is_null());
    EXPECT_TRUE(document["benchmark"]["synthetic_memory_bw_gbps"].is_null());
}

TEST(VerifiedPayload, DurationAndTotalTime) {
    struct Case {
        double total_time_s;
        json duration, total;
    };
    // 12.5 rounds up to 13 and 12.4 down to 12. NaN gives duration 0 and a null total. Values past
    // the 32-bit range clamp to 2147483647 or -2147483648. Infinity clamps the duration but nulls
    // the total, since total_time_s keeps only finite values.
    const Case cases[] = {
        {12.5, 13, 12.5},
        {12.4, 12, 12.4},
        {std::nan(""), 0, nullptr},
        {3.0e9, 2147483647, 3.0e9},
        {-3.0e9, -2147483648, -3.0e9},
        {INFINITY, 2147483647, nullptr},
    };
    for (const auto& c : cases) {
        CanonicalRunResult run = accelerated_run();
        run.total_time_s = c.total_time_s;
        const json b = verified(run)["benchmark"];
        EXPECT_EQ(b["duration_seconds"], c.duration) << c.total_time_s;
        EXPECT_EQ(b["total_time_s"], c.total) << c.total_time_s;
    }
}

TEST(VerifiedPayload, NonFiniteFiguresAndAbsentCountsAreNull) {
    CanonicalRunResult run = accelerated_run();
    run.score_decode_tok_s = std::nan("");
    run.real_gen_tok_s = INFINITY;
    run.session_total_seconds = -INFINITY;
    run.stability_ttft_range_pct = std::nan("");
    // Pass fields in order: pass_index, decode_tok_s, prefill_tok_s, ttft_ms_p50, total_time_s.
    // Only the decode value is non-finite.
    run.pass_timings = {{1, std::nan(""), 1.0, 2.0, 3.0}};
    // Sample fields in order: prompt_index, decoded_tokens, decode_seconds, decode_tok_s,
    // prefill_tokens, prefill_seconds, prefill_tok_s, ttft_ms. The NaN seconds and the infinite
    // TTFT become null, and the other fields are kept.
    run.decode_samples = {{0, 256, std::nan(""), 1.0, 100, 0.5, 200.0, INFINITY}};
    run.vram_peak_mb = 2147483648u;  // written as its low 32 bits, signed
    run.real_vram_used_mb = 2048;
    const json b = verified(run)["benchmark"];
    for (const char* key :
         {"score_decode_tok_s", "real_gen_tok_s", "session_total_seconds", "stability_ttft_range_pct"})
        EXPECT_TRUE(b[key].is_null()) << key;
    EXPECT_EQ(b["pass_timings"], json::parse(R"([{"decode_tok_s": null, "pass_index": 1, "prefill_tok_s": 1.0,
                                                  "total_time_s": 3.0, "ttft_ms_p50": 2.0}])"));
    EXPECT_EQ(b["decode_samples"], json::parse(R"([{"decode_seconds": null, "decode_tok_s": 1.0,
        "decoded_tokens": 256, "prefill_seconds": 0.5, "prefill_tok_s": 200.0, "prefill_tokens": 100,
        "prompt_index": 0, "ttft_ms": null}])"));
    // 2147483648 is 2^31; its low 32 bits read as a signed integer give the minimum int32.
    EXPECT_EQ(b["vram_peak_mb"], -2147483648);
    EXPECT_EQ(b["real_vram_used_mb"], 2048);
}

// Turning off acceleration leaves benchmark_type at verified_v1_1; only switching
// execution_profile to CompatCpu changes it.
TEST(VerifiedPayload, BenchmarkTypeLooksAtTheProfileAlone) {
    CanonicalRunResult run = accelerated_run();
    run.gpu_acceleration_active = false;
    EXPECT_EQ(verified(run)["benchmark"]["benchmark_type"], "verified_v1_1");
    run.execution_profile = benchmark::ExecutionProfileKind::CompatCpu;
    EXPECT_EQ(verified(run)["benchmark"]["benchmark_type"], "verified_cpu_compat");
}

TEST(VerifiedPayload, ContextSweepOnlyWhenTheRunHasOne) {
    CanonicalRunResult run = accelerated_run();
    // With no sweep the key is absent altogether, not null.
    EXPECT_FALSE(verified(run)["benchmark"].contains("context_sweep"));

    // Level fields in order: context_tokens, status, prompt_tokens, decode_tok_s, prefill_ms,
    // ttft_ms, error. The 4096 level shows that a NaN decode rate becomes null while its finite
    // neighbours stay.
    run.context_sweep = benchmark::ContextSweepResult{
        "v1",
        {{1024, SweepLevelStatus::Verified, 900, 140.5, 80.25, 9.5, std::nullopt},
         {2048, SweepLevelStatus::Failed, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Failed to decode"},
         {4096, SweepLevelStatus::Failed, 3900, std::nan(""), 300.0, 40.0, "decode instability"}},
        1024,
        819};
    EXPECT_EQ(verified(run)["benchmark"]["context_sweep"], json::parse(R"({
      "levels": [
        {"context_tokens": 1024, "decode_tok_s": 140.5, "error": null, "prefill_ms": 80.25, "prompt_tokens": 900,
         "status": "verified", "ttft_ms": 9.5},
        {"context_tokens": 2048, "decode_tok_s": null, "error": "Failed to decode", "prefill_ms": null,
         "prompt_tokens": null, "status": "failed", "ttft_ms": null},
        {"context_tokens": 4096, "decode_tok_s": null, "error": "decode instability", "prefill_ms": 300.0,
         "prompt_tokens": 3900, "status": "failed", "ttft_ms": 40.0}],
      "max_verified_context_tokens": 1024, "methodology_version": "v1", "recommended_context_tokens": 819})"));

    // A sweep with no levels still writes the whole object, with an empty array and null maxima.
    run.context_sweep = benchmark::ContextSweepResult{"v1", {}, std::nullopt, std::nullopt};
    EXPECT_EQ(verified(run)["benchmark"]["context_sweep"],
              json::parse(R"({"levels": [], "max_verified_context_tokens": null, "methodology_version": "v1",
                              "recommended_context_tokens": null})"));
}

// Statuses of coding, general_chat, math_reasoning, vlm, embeddings for a decode speed.
struct GradeCase {
    double decode;
    // The five pairs are (status, confidence) in the same order as the names in expect_grades.
    std::vector<std::pair<const char*, const char*>> coding_chat_math_vlm_embeddings;
};

// Checks the five graded categories and also requires image_generation to be "Not Evaluated" with
// low confidence in every case. The regime text only labels failure messages.
void expect_grades(const json& matrix, const GradeCase& c, const char* regime) {
    const char* names[] = {"coding", "general_chat", "math_reasoning", "vlm", "embeddings"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& [status, confidence] = c.coding_chat_math_vlm_embeddings[i];
        EXPECT_EQ(matrix["categories"][names[i]], (json{{"confidence", confidence}, {"status", status}}))
            << regime << " x=" << c.decode << " " << names[i];
    }
    EXPECT_EQ(matrix["categories"]["image_generation"], (json{{"confidence", "low"}, {"status", "Not Evaluated"}}));
}

TEST(CapabilityMatrix, VerifiedRegimeGrades) {
    // Inside the verified regime each status has a fixed confidence: Verified is high, Likely is
    // medium, and the rest are low.
    const std::pair<const char*, const char*> V{"Verified", "high"}, L{"Likely", "medium"}, E{"Experimental", "low"},
        N{"Not Recommended", "low"};
    // Neighbouring rows bracket each category's cut-off. For example, coding is Verified at 140
    // but Likely at 139.9, while general_chat stays Verified down to 100. At 45 the lowest grades
    // appear, and below it (44.9, 0, NaN) every category is Not Recommended.
    const GradeCase cases[] = {
        {160, {V, V, V, V, V}},  {140, {V, V, L, V, V}}, {139.9, {L, V, L, V, V}},        {130, {L, V, L, V, V}},
        {100, {L, V, E, L, V}},  {95, {E, L, E, L, L}},  {70, {E, L, N, E, L}},           {45, {N, E, N, N, E}},
        {44.9, {N, N, N, N, N}}, {0, {N, N, N, N, N}},   {std::nan(""), {N, N, N, N, N}},
    };
    for (const auto& c : cases) {
        CanonicalRunResult run = accelerated_run();
        run.score_decode_tok_s = c.decode;
        expect_grades(capability_matrix_json(run), c, "verified");
    }
}

TEST(CapabilityMatrix, OutsideTheVerifiedRegimeEverythingIsLow) {
    // Outside the regime every confidence is low, vlm is always Not Evaluated and no category
    // reaches Verified, even at 500.
    const std::pair<const char*, const char*> L{"Likely", "low"}, E{"Experimental", "low"}, N{"Not Recommended", "low"},
        X{"Not Evaluated", "low"};
    const GradeCase cases[] = {
        {500, {L, L, L, X, L}}, {120, {L, L, L, X, L}}, {100, {L, L, E, X, L}},  {80, {E, L, E, X, L}},
        {70, {E, L, N, X, L}},  {45, {N, E, N, X, E}},  {44.9, {N, N, N, X, N}}, {std::nan(""), {N, N, N, X, N}},
    };
    CanonicalRunResult accelerated_but_compat = accelerated_run();
    accelerated_but_compat.execution_profile = benchmark::ExecutionProfileKind::CompatCpu;
    CanonicalRunResult verified_profile_not_accelerated = accelerated_run();
    verified_profile_not_accelerated.gpu_acceleration_active = false;
    // Two ways out of the regime are tried: the CompatCpu profile with acceleration on, and the
    // verified profile with acceleration off. The run is taken by value so each case edits a copy.
    for (CanonicalRunResult run : {accelerated_but_compat, verified_profile_not_accelerated}) {
        for (const auto& c : cases) {
            run.score_decode_tok_s = c.decode;
            const std::string_view regime = benchmark::execution_profile_text(run.execution_profile);
            expect_grades(capability_matrix_json(run), c, regime.data());
        }
    }
}

// Overall confidence is high only when the run is strict, accelerated and stable. Dropping strict
// mode or acceleration gives medium, and an unstable run gives low even when strict and
// accelerated. The matrix always has exactly the four keys checked below.
TEST(CapabilityMatrix, OwnConfidence) {
    struct Case {
        const char* name;
        bool strict, accelerated;
        RunQuality status;
        const char* confidence;
    };
    const Case cases[] = {
        {"strict, stable, verified regime", true, true, RunQuality::Stable, "high"},
        {"not strict but stable", false, true, RunQuality::Stable, "medium"},
        {"strict and stable outside the regime", true, false, RunQuality::Stable, "medium"},
        {"unstable", true, true, RunQuality::Unstable, "low"},
    };
    for (const auto& c : cases) {
        CanonicalRunResult run = accelerated_run();
        run.strict_mode = c.strict;
        run.gpu_acceleration_active = c.accelerated;
        run.run_quality_status = c.status;
        const json matrix = capability_matrix_json(run);
        EXPECT_EQ(matrix["confidence"], c.confidence) << c.name;
        EXPECT_EQ(keys_of(matrix), (std::vector<std::string>{"categories", "confidence", "notes", "version"}));
    }
}

}  // namespace
}  // namespace corvalite::results_service
