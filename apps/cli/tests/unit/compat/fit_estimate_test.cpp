/*
 * Unit tests for the fit estimate: per-model speed, status, confidence and explanation from a
 * machine and one catalogue entry, the bottleneck text, the ranking of fits, and the full estimate
 * over a catalogue capability. Small builders make machines and catalogue entries, so each case
 * states only the numbers it varies. The per-model cases pin speeds worked out by hand. The
 * catalogue cases use the built-in catalogue, so their rankings, counts and averaged speeds rest
 * on its fixed entries. Results are read through the status and confidence text functions, so the
 * tests also fix those spellings.
 */
#include "compat/fit_estimate.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

// Quiet NaN for the case where the VRAM reading is not a number; that reading drops the speed to
// the floor and fails every memory test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A machine: its first GPU (none when `vram` is absent), memory, threads and CPU score.
HardwareInfo machine(std::optional<double> vram, std::optional<double> fp16, std::optional<double> fp32, double ram_gb,
                     std::uint64_t threads = 16, std::uint32_t cpu_score = 0) {
    HardwareInfo hw;
    hw.memory.total_gb = ram_gb;
    hw.cpu.logical_cores = threads;
    hw.cpu.estimated_performance_score = cpu_score;
    // Only a present `vram` adds a GPU, so fp16 and fp32 are ignored without it. A GPU with both
    // TFLOPS figures absent is how several cases reach the CPU-based compute.
    if (vram) {
        GpuInfo gpu;
        gpu.name = "Test GPU";
        gpu.vram_gb = *vram;
        gpu.estimated_tflops_fp16 = fp16;
        gpu.estimated_tflops_fp32 = fp32;
        hw.gpus.push_back(gpu);
    }
    return hw;
}

// CPU-only machine with 16 GB RAM, 8 threads and score 200. With 8 threads and 16 GB, only the
// missing GPU decides its bottleneck text.
HardwareInfo no_gpu_16gb() { return machine(std::nullopt, std::nullopt, std::nullopt, 16.0, 8, 200); }
// A 24 GB GPU with 64 GB RAM and 32 threads, large enough for every built-in model to come out
// Likely.
HardwareInfo rtx_4090_64gb() { return machine(24.0, 82.6, 165.2, 64.0, 32, 9000); }

// A catalogue entry that sets only the memory needs, reference speed and quant. Id and name are
// fixed; the copying test builds its own entry to check them.
CapabilityCatalogModel model(double vram, double ram, std::optional<double> speed,
                             std::optional<std::string> quant = "Q4_K_M") {
    return CapabilityCatalogModel{"id", "Name", std::move(quant), vram, ram, speed};
}

// The built-in catalogue tagged with source "fallback_local", which the result reports unchanged
// as its catalogue source.
SourcedCatalog builtin() { return SourcedCatalog{builtin_capability_catalog(), "fallback_local"}; }

// Model ids in list order, so a whole ranking compares in one assertion.
std::vector<std::string> ids(const std::vector<ModelFit>& fits) {
    std::vector<std::string> out;
    for (const ModelFit& f : fits) out.push_back(f.model_id);
    return out;
}

// Speeds below are worked by hand from the estimate's steps (ratio, base, compute,
// the square-root damping and the floor of 4).
TEST(EstimateModelFit, FollowsTheEstimateStepByStep) {
    // Each row gives its machine, its model and the four expected outputs, and `what` is printed
    // on failure to name the broken row. The ratios in the descriptions are available over
    // required memory. VRAM 9/10 = 0.9 is a near fit but 8.4/10 = 0.84 is below, so the near-fit
    // cutoff lies between them. VRAM 16/5 = 3.2 shows the cap at 2.2.
    const struct {
        const char* what;
        HardwareInfo hw;
        CapabilityCatalogModel model;
        double speed;
        const char* status;
        const char* confidence;
        const char* why;
    } cases[] = {
        {"8 GB GPU, FP16 20: ratio 1.6, base 24.5, compute 172", machine(8.0, 20.0, 40.0, 32.0), model(5, 8, 70),
         132.7386, "Likely", "medium", "Meets memory envelope (VRAM 8.0/5.0 GB, RAM 32.0/8.0 GB)."},
        {"no GPU, score 200: ratio 0.2, compute 10", no_gpu_16gb(), model(5, 8, 70), 10.3383, "Not Recommended", "low",
         "Below memory requirements (needs 5.0 GB VRAM / 8.0 GB RAM)."},
        {"rv 0.9 and rr 2 are near fit; a GPU without TFLOPS computes from the CPU floor of 8",
         machine(9.0, std::nullopt, std::nullopt, 16.0), model(10, 8, 40), 15.6764, "Experimental", "low",
         "Near-fit memory envelope; expect tighter throughput (~15.7 tok/s)."},
        {"rv 0.84 is below", machine(8.4, std::nullopt, std::nullopt, 16.0), model(10, 8, 40), 14.8364,
         "Not Recommended", "low", "Below memory requirements (needs 10.0 GB VRAM / 8.0 GB RAM)."},
        {"rr 0.84 is below even with the VRAM", machine(24.0, std::nullopt, std::nullopt, 8.4), model(10, 10, 40),
         33.8764, "Not Recommended", "low", "Below memory requirements (needs 10.0 GB VRAM / 10.0 GB RAM)."},
        {"no VRAM need: rv and ratio 1; no speed given: base 19.25; no GPU: low",
         machine(std::nullopt, std::nullopt, std::nullopt, 8.0), model(0, 4, std::nullopt, std::nullopt), 28.9783,
         "Likely", "low", "Meets memory envelope (VRAM 0.0/0.0 GB, RAM 8.0/4.0 GB)."},
        {"exactly enough, no RAM need", machine(5.0, std::nullopt, std::nullopt, 0.0), model(5, 0, std::nullopt),
         23.6006, "Likely", "medium", "Meets memory envelope (VRAM 5.0/5.0 GB, RAM 0.0/0.0 GB)."},
        {"FP32 stands in for a missing FP16; ratio capped at 2.2", machine(16.0, std::nullopt, 10.0, 32.0),
         model(5, 8, 70), 110.4582, "Likely", "medium", "Meets memory envelope (VRAM 16.0/5.0 GB, RAM 32.0/8.0 GB)."},
        {"floor of 4", machine(std::nullopt, std::nullopt, std::nullopt, 8.0), model(100, 4, 1), 4.0, "Not Recommended",
         "low", "Below memory requirements (needs 100.0 GB VRAM / 4.0 GB RAM)."},
        {"NaN VRAM: the sum is NaN, so 4; the NaN ratio fails every test", machine(kNaN, 20.0, 40.0, 64.0),
         model(5, 8, 70), 4.0, "Not Recommended", "low", "Below memory requirements (needs 5.0 GB VRAM / 8.0 GB RAM)."},
    };
    for (const auto& c : cases) {
        const ModelFit fit = estimate_model_fit(c.hw, "coding", c.model);
        // The tolerance of 5e-5 matches the four decimals the hand-worked speeds are given to.
        EXPECT_NEAR(fit.estimated_decode_tok_s, c.speed, 5e-5) << c.what;
        // Across the rows, "medium" appears only with a GPU and a Likely status. A missing GPU or
        // any other status gives "low".
        EXPECT_EQ(fit_status_text(fit.status), c.status) << c.what;
        EXPECT_EQ(fit_confidence_text(fit.confidence), c.confidence) << c.what;
        // A fit prints available/required for both memories to one decimal. A miss prints only the
        // required amounts. A near fit prints the estimated speed instead.
        EXPECT_EQ(fit.why, c.why) << c.what;
    }
}

// An entry with no quant reports "Q4_K_M". The capability passed in, not one taken from the model,
// lands in the fit, along with the id, the name and both memory needs.
TEST(EstimateModelFit, CopiesTheModelAndDefaultsTheQuant) {
    const CapabilityCatalogModel m{"phi-4", "Phi-4", std::nullopt, 9.5, 12.0, 55.0};
    const ModelFit fit = estimate_model_fit(rtx_4090_64gb(), "math_reasoning", m);
    EXPECT_EQ(fit.capability, "math_reasoning");
    EXPECT_EQ(fit.model_id, "phi-4");
    EXPECT_EQ(fit.display_name, "Phi-4");
    EXPECT_EQ(fit.quant, "Q4_K_M");
    EXPECT_EQ(fit.min_vram_gb, 9.5);
    EXPECT_EQ(fit.min_ram_gb, 12.0);
}

// Rules are tried in order and the first match wins: no GPU, VRAM under 10 GB, RAM under 16 GB,
// fewer than 8 threads, else balanced. Each row clears the rules above it and hits its own at the
// edge: 9.9 against 10.0, 15.94 against 16.0, 7 against 8. 15.94 prints as 15.9 yet still counts
// as below 16, so the test uses the unrounded value.
TEST(FitBottleneckText, TakesTheFirstRuleThatApplies) {
    const struct {
        HardwareInfo hw;
        const char* text;
    } cases[] = {
        {no_gpu_16gb(), "No accelerated GPU detected"},
        {machine(9.9, 20.0, 40.0, 8.0, 2), "VRAM (9.9 GB) is the primary bottleneck"},
        {machine(10.0, 20.0, 40.0, 15.94, 2), "System RAM (15.9 GB) is below recommended baseline"},
        {machine(10.0, 20.0, 40.0, 16.0, 7), "CPU thread count (7) can bottleneck throughput"},
        {machine(10.0, 20.0, 40.0, 16.0, 8), "Balanced profile (no dominant bottleneck detected)"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_bottleneck_text(c.hw), c.text);
}

TEST(SortModelFits, RankBeforeSpeedAndStableOnTies) {
    // Builds a fit with only id, status and speed set, the fields these expectations depend on.
    const auto fit = [](const char* id, FitStatus status, double speed) {
        ModelFit f;
        f.model_id = id;
        f.status = status;
        f.estimated_decode_tok_s = speed;
        return f;
    };
    constexpr FitStatus kLikely = FitStatus::Likely;
    std::vector<ModelFit> fits = {fit("nr", FitStatus::NotRecommended, 900),
                                  fit("odd", FitStatus::NotRecommended, 800),
                                  fit("exp", FitStatus::Experimental, 500),
                                  fit("slow", kLikely, 10),
                                  fit("tie-a", kLikely, 20),
                                  fit("tie-b", kLikely, 20)};
    sort_model_fits(fits);
    // Status rank comes first, whatever the speed: Likely, then Experimental, then Not
    // Recommended, so 900 loses to 10. Within a status the faster fit comes first. tie-a stays
    // ahead of tie-b because it was given first.
    EXPECT_EQ(ids(fits), (std::vector<std::string>{"tie-a", "tie-b", "slow", "exp", "nr", "odd"}));
}

TEST(EstimateFit, NoGpuListsTheCodingModelsAnywayWhenNoneQualifies) {
    // With no GPU no coding model clears the memory envelope. The four coding entries are listed
    // anyway, ranked by speed, although 10 were asked for.
    const FitResult r = estimate_fit(no_gpu_16gb(), builtin(), "coding", 10);
    EXPECT_EQ(ids(r.summary.top_models),
              (std::vector<std::string>{"qwen2.5-coder-7b", "starcoder2-7b", "granite-code-8b", "codestral-22b"}));
    ASSERT_EQ(r.summary.top_models.size(), 4u);
    EXPECT_NEAR(r.summary.top_models[1].estimated_decode_tok_s, 9.9883, 5e-5);
    EXPECT_NEAR(r.summary.top_models[2].estimated_decode_tok_s, 9.5252, 5e-5);
    EXPECT_NEAR(r.summary.top_models[3].estimated_decode_tok_s, 5.7, 1e-12);
    // Generation speed here is the mean of the first three listed speeds, (10.3383 + 9.9883 +
    // 9.5252) / 3 ≈ 9.9506, and leaves out the fourth at 5.7. Prompt speed is 1.6 times that,
    // about 15.92.
    EXPECT_NEAR(r.speeds.generation, (10.3383 + 9.9883 + 9.5252) / 3, 1e-4);
    EXPECT_NEAR(r.speeds.prompt, 1.6 * r.speeds.generation, 1e-12);
    EXPECT_EQ(r.summary.bottleneck, "No accelerated GPU detected");
    EXPECT_EQ(fit_confidence_text(r.summary.confidence), "low");
    EXPECT_EQ(r.summary.capability, "coding");
    // The summary version is fixed at "v1". For the built-in catalogue the catalogue version reads
    // "v1-fallback" and updated_at reads "local".
    EXPECT_EQ(r.summary.version, "v1");
    EXPECT_EQ(r.summary.catalog_version, "v1-fallback");
    EXPECT_EQ(r.catalog_source, "fallback_local");
    EXPECT_EQ(r.updated_at, "local");
    // A request inside the clamp range is echoed unchanged.
    EXPECT_EQ(r.top_requested, 10u);
}

TEST(EstimateFit, Rtx4090RanksAllFourteenAndKeepsTiesInCatalogueOrder) {
    // "all" gathers the entries of every capability, 14 models here.
    const FitResult r = estimate_fit(rtx_4090_64gb(), builtin(), "all", 25);
    // Every model fits; embeddings models (small, fast) lead; the two 5 GB models with
    // reference speed 70 tie and keep catalogue order (coding before general_chat).
    EXPECT_EQ(ids(r.summary.top_models),
              (std::vector<std::string>{"all-minilm-l6-v2", "nomic-embed-text", "mxbai-embed-large",
                                        "llama-3.2-3b-instruct", "phi-3-mini-instruct", "qwen2.5-coder-7b",
                                        "llama-3-8b-instruct", "starcoder2-7b", "granite-code-8b", "gemma-2-9b-it",
                                        "qwen2.5-14b-instruct", "phi-4", "codestral-22b", "mixtral-8x7b-instruct"}));
    for (const ModelFit& f : r.summary.top_models) EXPECT_EQ(fit_status_text(f.status), "Likely") << f.model_id;
    // minilm: ratio 2.2, base 54.25, compute 36 + 660.8 over sqrt(1 / 3.5).
    EXPECT_NEAR(r.summary.top_models[0].estimated_decode_tok_s, 966.6857, 5e-5);
    EXPECT_EQ(r.summary.top_models[0].capability, "embeddings");
    EXPECT_EQ(r.summary.top_models[5].capability, "coding");
    EXPECT_EQ(r.summary.top_models[6].capability, "general_chat");
    // Prompt speed is again 1.6 times generation: 953.8524 × 1.6 ≈ 1526.1638.
    EXPECT_NEAR(r.speeds.generation, 953.8524, 5e-5);
    EXPECT_NEAR(r.speeds.prompt, 1526.1638, 5e-5);
    EXPECT_EQ(r.summary.bottleneck, "Balanced profile (no dominant bottleneck detected)");
    // With a GPU and every listed fit Likely, the summary confidence is medium.
    EXPECT_EQ(fit_confidence_text(r.summary.confidence), "medium");
}

TEST(EstimateFit, ListsLikelyThenExperimentalButNeverNotRecommendedWhileOthersExist) {
    // 8.5 GB: phi-4 (9.5) and qwen2.5-14b (9) are near fits, codestral and mixtral do not fit.
    const FitResult r = estimate_fit(machine(8.5, 10.0, 20.0, 16.0, 8, 4000), builtin(), "all", 100);
    // A request for 100 is clamped to 25.
    EXPECT_EQ(r.top_requested, 25u);
    // 12 of the 14 are listed: ten Likely and two Experimental. The two Not Recommended models are
    // dropped because fitting ones exist.
    ASSERT_EQ(r.summary.top_models.size(), 12u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(fit_status_text(r.summary.top_models[i].status), "Likely") << i;
    EXPECT_EQ(ids({r.summary.top_models.begin() + 10, r.summary.top_models.end()}),
              (std::vector<std::string>{"qwen2.5-14b-instruct", "phi-4"}));
    EXPECT_EQ(fit_status_text(r.summary.top_models[10].status), "Experimental");
    // 8.5 GB is under the 10 GB VRAM line, so VRAM is named as the bottleneck.
    EXPECT_EQ(r.summary.bottleneck, "VRAM (8.5 GB) is the primary bottleneck");
}

TEST(EstimateFit, TopIsClampedToOneThroughTwentyFive) {
    // Each row gives the request, the clamped value echoed back and the count listed. 0 becomes 1,
    // and anything over 25 becomes 25, including the largest uint64. The list never exceeds the 14
    // catalogue models.
    const struct {
        std::uint64_t top;
        std::uint64_t requested;
        std::size_t listed;
    } cases[] = {{0, 1, 1},
                 {1, 1, 1},
                 {3, 3, 3},
                 {14, 14, 14},
                 {25, 25, 14},
                 {26, 25, 14},
                 {std::numeric_limits<std::uint64_t>::max(), 25, 14}};
    for (const auto& c : cases) {
        const FitResult r = estimate_fit(rtx_4090_64gb(), builtin(), "all", c.top);
        EXPECT_EQ(r.top_requested, c.requested) << c.top;
        EXPECT_EQ(r.summary.top_models.size(), c.listed) << c.top;
    }
    // One listed entry: the speeds are its own.
    const FitResult one = estimate_fit(rtx_4090_64gb(), builtin(), "all", 0);
    // Exact equality, not a tolerance: the mean over one entry must return that entry's speed
    // unchanged.
    EXPECT_EQ(one.speeds.generation, one.summary.top_models[0].estimated_decode_tok_s);
}

TEST(EstimateFit, UsesTheFirstEntryOfACapabilityAndNothingForAMissingOne) {
    // Two entries share the key "coding", and only the first one's models a and b are used, so c
    // never appears. All three need no VRAM and 1 GB RAM, so they fit the 8 GB CPU-only machine.
    CapabilityCatalog remote{"v2",
                             "2026-03-01",
                             {{"coding", {{"a", "A", std::nullopt, 0, 1, 10.0}, {"b", "B", std::nullopt, 0, 1, 20.0}}},
                              {"coding", {{"c", "C", std::nullopt, 0, 1, 30.0}}}}};
    const SourcedCatalog sourced{remote, "remote"};
    const HardwareInfo hw = machine(std::nullopt, std::nullopt, std::nullopt, 8.0, 4, 0);

    const FitResult two = estimate_fit(hw, sourced, "coding", 10);
    // b ranks ahead of a on its higher reference speed, 20 against 10.
    EXPECT_EQ(ids(two.summary.top_models), (std::vector<std::string>{"b", "a"}));
    // Two entries: their mean; the prompt speed is 1.6 times it.
    const double mean =
        (two.summary.top_models[0].estimated_decode_tok_s + two.summary.top_models[1].estimated_decode_tok_s) / 2;
    EXPECT_EQ(two.speeds.generation, mean);
    EXPECT_EQ(two.speeds.prompt, 1.6 * mean);
    // Without a GPU a fitting model is "Likely" with confidence low; the summary looks at the status.
    EXPECT_EQ(fit_status_text(two.summary.top_models[0].status), "Likely");
    EXPECT_EQ(fit_confidence_text(two.summary.top_models[0].confidence), "low");
    EXPECT_EQ(fit_confidence_text(two.summary.confidence), "medium");
    EXPECT_EQ(two.catalog_source, "remote");
    EXPECT_EQ(two.summary.catalog_version, "v2");
    EXPECT_EQ(two.updated_at, "2026-03-01");

    // A capability absent from the catalogue gives an empty list, zero speeds and low confidence
    // rather than an error.
    const FitResult none = estimate_fit(hw, sourced, "embeddings", 10);
    EXPECT_TRUE(none.summary.top_models.empty());
    EXPECT_EQ(none.speeds, (FitSpeeds{0.0, 0.0}));
    EXPECT_EQ(fit_confidence_text(none.summary.confidence), "low");
}

}  // namespace
}  // namespace corvalite
