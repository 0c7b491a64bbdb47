/*
 * Checks the compatibility estimate: reading a parameter-size text as billions, the quantisation
 * factor, the memory tiers, and the per-model estimate with its speed, context and reason. It also
 * checks picking a context size, sorting, and the check over the whole catalogue. The hardware
 * helpers build machines from GPUs and a CPU score, and the expected figures follow the formula
 * written above the estimate cases. Float rounding, saturation at the 32-bit range and NaN
 * handling are pinned down beside the normal cases.
 */
#include "compat/compatibility.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "compat/model_catalog.hpp"

namespace corvalite {
namespace {

// The FP32 figure is twice FP16 when one is given, and empty otherwise.
GpuInfo gpu(double vram_gb, std::optional<double> tflops_fp16, bool primary) {
    GpuInfo g;
    g.name = "Test GPU";
    g.vram_gb = vram_gb;
    g.estimated_tflops_fp16 = tflops_fp16;
    g.estimated_tflops_fp32 = tflops_fp16 ? std::optional<double>(*tflops_fp16 * 2) : std::nullopt;
    g.is_primary = primary;
    return g;
}

// 8500 is the default CPU score used in the worked CPU speeds.
HardwareInfo machine(std::vector<GpuInfo> gpus, std::uint32_t cpu_score = 8500) {
    HardwareInfo hw;
    hw.cpu.estimated_performance_score = cpu_score;
    hw.gpus = std::move(gpus);
    return hw;
}

HardwareInfo no_gpu() { return machine({}); }
HardwareInfo rtx_4090() { return machine({gpu(24.0, 82.6, true)}); }

// An unknown id records a failure and returns an empty model, so the loop goes on instead of
// crashing.
ModelInfo catalog_model(const std::string& id) {
    for (const ModelInfo& m : builtin_model_catalog())
        if (m.id == id) return m;
    ADD_FAILURE() << "no catalogue entry " << id;
    return {};
}

// A size is a number followed by any number of b or B, and NxM reads as N x M / 4, so 8x7 is 14
// and 8x22 is 44. Anything unreadable, including a leading space or a third part, gives 7. The
// number reader accepts exponents, signs, nan and inf.
TEST(ParseParamBillions, ReadsSizeTexts) {
    const struct {
        const char* in;
        float out;
    } cases[] = {
        {"8B", 8.0f},    {"3.8B", 3.8f},   {"405B", 405.0f}, {"8x7B", 14.0f},        {"8x22B", 44.0f},
        {"7bbb", 7.0f},  {"1.5", 1.5f},    {"70b", 70.0f},   {"\xE2\x84\xAA", 7.0f}, {"big", 7.0f},
        {"", 7.0f},      {" 8B", 7.0f},    {"x7b", 7.0f},  // unreadable: 7
        {"axb", 7.0f},   {"8x7x2b", 7.0f}, {"2x", 7.0f},   // not exactly two readable parts
        {"1e1b", 10.0f}, {"-4b", -4.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_param_billions(c.in), c.out) << '"' << c.in << '"';
    EXPECT_TRUE(std::isnan(parse_param_billions("nanb")));
    EXPECT_EQ(parse_param_billions("infb"), std::numeric_limits<float>::infinity());
}

TEST(QuantizationFactor, IsExactAndCaseSensitive) {
    // The six listed names match only exactly; any other text, lower case included, and an empty
    // value give 0.85.
    EXPECT_EQ(quantization_factor("Q5_K_M"), 0.8f);
    EXPECT_EQ(quantization_factor("Q4_K_M"), 0.9f);
    EXPECT_EQ(quantization_factor("Q3_K_M"), 1.0f);
    EXPECT_EQ(quantization_factor("Q8_0"), 0.7f);
    EXPECT_EQ(quantization_factor("Q6_K"), 0.75f);
    EXPECT_EQ(quantization_factor("Q2_K"), 1.2f);
    EXPECT_EQ(quantization_factor("q4_k_m"), 0.85f);
    EXPECT_EQ(quantization_factor(std::nullopt), 0.85f);
}

// Under 8 GB is D, from 8 is C, from 12 is B, from 24 is A and from 80 is S. NaN fails every
// comparison and lands in D.
TEST(HardwareTier, Thresholds) {
    const struct {
        float total;
        const char* tier;
    } cases[] = {
        {0.0f, "D"},          {7.99f, "D"}, {8.0f, "C"},
        {12.0f, "B"},         {23.9f, "B"}, {24.0f, "A"},
        {79.9f, "A"},         {80.0f, "S"}, {std::numeric_limits<float>::infinity(), "S"},
        {std::nanf(""), "D"},
    };
    for (const auto& c : cases) EXPECT_EQ(tier_letter(hardware_tier(c.total)), c.tier) << c.total;
}

// Figures worked by hand: CPU speed = 8500 / sqrt(p) x 0.1; GPU speed = 82.6 x 1000 / sqrt(p) x q;
// limit = (24 - need) x 2048 x 1000 tokens; every step rounded to a 32-bit float.
struct EstimateCase {
    const char* label;
    // A function rather than a value, so the table stays a plain constant array.
    HardwareInfo (*hardware)();
    const char* model_id;
    const char* tier;
    std::uint32_t tokens;
    // Empty when the model does not fit.
    std::optional<std::uint32_t> context;
    float confidence;
    // Empty when the model is compatible; the loop derives the expected is_compatible from it.
    std::optional<std::string> reason;
};

TEST(EstimateCompatibility, HandWorkedFigures) {
    // For llama-3.1-8b without a GPU, 8500 / sqrt(8) = 3005.2, and x 0.1 = 300.5, truncated to
    // 300. On the RTX 4090 with Q4_K_M, 82600 / sqrt(8) x 0.9 = 26283.3, so 26283. The 18 GB of
    // headroom gives a limit of 36864000 tokens, so the size is 128000.
    const EstimateCase cases[] = {
        {"no GPU", no_gpu, "llama-3.1-8b", "D", 300, std::nullopt, 0.5f, "Insufficient VRAM: need 6.0GB, have 0.0GB"},
        {"no GPU", no_gpu, "llama-3.2-1b", "D", 850, std::nullopt, 0.5f, "Insufficient VRAM: need 1.5GB, have 0.0GB"},
        {"no GPU", no_gpu, "mixtral-8x7b", "D", 227, std::nullopt, 0.5f, "Insufficient VRAM: need 24.0GB, have 0.0GB"},
        {"no GPU", no_gpu, "phi-3.5-mini-3.8b", "D", 436, std::nullopt, 0.5f,
         "Insufficient VRAM: need 3.0GB, have 0.0GB"},
        {"no GPU", no_gpu, "gemma-2-9b", "D", 283, std::nullopt, 0.5f, "Insufficient VRAM: need 6.5GB, have 0.0GB"},
        {"no GPU", no_gpu, "deepseek-v3-671b", "D", 32, std::nullopt, 0.5f,
         "Insufficient VRAM: need 400.0GB, have 0.0GB"},
        // 82.6 x 1000 x 0.7 is 57819.99... in 64-bit arithmetic but 57820 in 32-bit.
        {"RTX 4090", rtx_4090, "llama-3.2-1b", "A", 57820, 32768u, 0.95f, std::nullopt},
        {"RTX 4090", rtx_4090, "llama-3.1-8b", "A", 26283, 128000u, 0.95f, std::nullopt},
        {"RTX 4090", rtx_4090, "gemma-2-9b", "A", 24780, 8192u, 0.95f, std::nullopt},
        {"RTX 4090", rtx_4090, "phi-3.5-mini-3.8b", "A", 29661, 128000u, 0.95f, std::nullopt},
        {"RTX 4090", rtx_4090, "mixtral-8x7b", "A", 19868, 32768u, 0.95f, std::nullopt},  // headroom 0: first size
        {"RTX 4090", rtx_4090, "yi-1.5-34b", "A", 12749, 4096u, 0.95f, std::nullopt},
        {"RTX 4090", rtx_4090, "llama-3.1-70b", "A", 8885, std::nullopt, 0.95f,
         "Insufficient VRAM: need 40.0GB, have 24.0GB"},
        {"RTX 4090", rtx_4090, "mixtral-8x22b", "A", 11207, std::nullopt, 0.95f,
         "Insufficient VRAM: need 80.0GB, have 24.0GB"},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " / " + c.model_id);
        const ModelInfo model = catalog_model(c.model_id);
        const CompatibilityResult r = estimate_compatibility(c.hardware(), model);
        EXPECT_EQ(r.model_name, model.name);
        EXPECT_EQ(r.model_id, model.id);
        EXPECT_EQ(r.is_compatible, !c.reason.has_value());
        EXPECT_EQ(tier_letter(r.tier), c.tier);
        EXPECT_EQ(r.required_vram_gb, model.min_vram_gb);
        // Every GPU machine in the table has 24 GB in total, and no GPU means 0.
        EXPECT_EQ(r.available_vram_gb, std::string(c.label) == "no GPU" ? 0.0f : 24.0f);
        EXPECT_EQ(r.estimated_tokens_per_sec, c.tokens);
        EXPECT_EQ(r.recommended_quantization, model.recommended_quantization);
        EXPECT_EQ(r.max_context_size, c.context);
        EXPECT_EQ(r.incompatibility_reason, c.reason);
        EXPECT_EQ(r.confidence, c.confidence);
    }
}

// Confidence is 0.95 with a primary GPU that reports memory, 0.7 when there are GPUs but none is
// primary or the primary reports 0, and 0.5 with no GPU. Available memory sums every GPU.
TEST(EstimateCompatibility, EdgeMachines) {
    const ModelInfo llama8 = catalog_model("llama-3.1-8b");

    // 8 GB primary without an FP16 figure: tier C, speed from the CPU score.
    auto r = estimate_compatibility(machine({gpu(8.0, std::nullopt, true)}), llama8);
    EXPECT_EQ(tier_letter(r.tier), "C");
    EXPECT_TRUE(r.is_compatible);
    EXPECT_EQ(r.max_context_size, 128000u);  // limit 4096000
    EXPECT_EQ(r.estimated_tokens_per_sec, 300u);
    EXPECT_EQ(r.confidence, 0.95f);

    // Same GPU with FP16 20: 20000 / sqrt(8) x 0.9 = 6363.96.
    r = estimate_compatibility(machine({gpu(8.0, 20.0, true)}), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 6363u);

    // Two 12 GB GPUs: total 24, mixtral fits with no headroom and gets its first size.
    r = estimate_compatibility(machine({gpu(12.0, 20.0, true), gpu(12.0, 20.0, false)}), catalog_model("mixtral-8x7b"));
    EXPECT_EQ(tier_letter(r.tier), "A");
    EXPECT_EQ(r.available_vram_gb, 24.0f);
    EXPECT_TRUE(r.is_compatible);
    // Headroom 0 gives a limit of 0, and max_context_for then returns the first listed size.
    EXPECT_EQ(r.max_context_size, 32768u);

    // GPUs but none primary: CPU speed, confidence 0.7, total still counts them all.
    r = estimate_compatibility(machine({gpu(12.0, 82.6, false), gpu(12.0, 82.6, false)}), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 300u);
    EXPECT_EQ(r.confidence, 0.7f);
    EXPECT_EQ(r.available_vram_gb, 24.0f);

    // The primary is the first one marked, not the first in the list.
    r = estimate_compatibility(machine({gpu(4.0, std::nullopt, false), gpu(4.0, 20.0, true)}), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 6363u);
    EXPECT_EQ(tier_letter(r.tier), "C");

    // A primary reporting no memory: confidence 0.7.
    r = estimate_compatibility(machine({gpu(0.0, 20.0, true)}), llama8);
    EXPECT_EQ(r.confidence, 0.7f);
    EXPECT_EQ(r.incompatibility_reason, "Insufficient VRAM: need 6.0GB, have 0.0GB");

    // A headroom of 0.01 GB: limit 20 x 1000, so the largest size under it is 8192.
    r = estimate_compatibility(machine({gpu(6.01, 20.0, true)}), llama8);
    // 0.01 x 2048 = 20.48 is truncated to 20 before the multiplication by 1000.
    EXPECT_EQ(r.max_context_size, 8192u);
}

TEST(EstimateCompatibility, NeverOverflowsOrReadsPastTheEnd) {
    ModelInfo llama8 = catalog_model("llama-3.1-8b");

    // Headroom 2097.15234375 GB: limit 4294968 x 1000 would wrap to 704 in 32 bits.
    auto r = estimate_compatibility(machine({gpu(2103.15234375, 82.6, true)}), llama8);
    EXPECT_EQ(r.max_context_size, 128000u);
    r = estimate_compatibility(machine({gpu(1e30, 82.6, true)}), llama8);
    EXPECT_EQ(r.max_context_size, 128000u);
    // 1e30 GB is past the S threshold, and the context still caps at the largest size.
    EXPECT_EQ(tier_letter(r.tier), "S");

    // A 64-bit memory figure past the float range becomes infinity: compatible, largest size.
    r = estimate_compatibility(machine({gpu(1e300, 82.6, true)}), llama8);
    EXPECT_EQ(r.available_vram_gb, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.max_context_size, 128000u);

    // Speeds past the 32-bit range saturate; NaN speeds give 0.
    r = estimate_compatibility(machine({gpu(24.0, 1e12, true)}), llama8);
    // 1e12 TFLOPS gives a speed past the 32-bit range, so the largest 32-bit value is kept.
    EXPECT_EQ(r.estimated_tokens_per_sec, 4294967295u);
    r = estimate_compatibility(machine({gpu(24.0, std::nan(""), true)}), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 0u);
    llama8.parameter_size = "0B";  // division by zero: infinity, saturated
    r = estimate_compatibility(machine({}, 8500), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 4294967295u);
    llama8.parameter_size = "-1B";  // square root of a negative: NaN, 0
    r = estimate_compatibility(machine({}, 8500), llama8);
    EXPECT_EQ(r.estimated_tokens_per_sec, 0u);

    // A NaN memory figure is never compatible.
    r = estimate_compatibility(machine({gpu(std::nan(""), 82.6, true)}), catalog_model("llama-3.2-1b"));
    EXPECT_FALSE(r.is_compatible);
    EXPECT_EQ(tier_letter(r.tier), "D");
    // NaN prints as NaN in the reason, and a NaN total never counts as enough memory.
    EXPECT_EQ(r.incompatibility_reason, "Insufficient VRAM: need 1.5GB, have NaNGB");

    // A compatible entry without context sizes has no context figure.
    ModelInfo empty = catalog_model("llama-3.2-1b");
    empty.context_sizes.clear();
    r = estimate_compatibility(rtx_4090(), empty);
    EXPECT_TRUE(r.is_compatible);
    // Compatibility does not depend on context sizes; only the context figure becomes empty.
    EXPECT_EQ(r.max_context_size, std::nullopt);
    EXPECT_EQ(r.incompatibility_reason, std::nullopt);
}

// Returns the largest size not above the limit, or the first listed size when none fits. The limit
// is 64-bit, so large headrooms cannot wrap.
TEST(MaxContextFor, PicksTheLargestFittingSize) {
    const std::vector<std::uint32_t> sizes = {8192, 32768, 128000};
    EXPECT_EQ(max_context_for(sizes, 0), 8192u);
    EXPECT_EQ(max_context_for(sizes, 8191), 8192u);
    EXPECT_EQ(max_context_for(sizes, 32768), 32768u);
    EXPECT_EQ(max_context_for(sizes, 127999), 32768u);
    EXPECT_EQ(max_context_for(sizes, std::uint64_t{1} << 40), 128000u);
    // An empty list has nothing to pick.
    EXPECT_EQ(max_context_for({}, 100000), std::nullopt);
}

CompatibilityResult result(const char* id, bool compatible, std::uint32_t tokens) {
    CompatibilityResult r;
    r.model_id = id;
    r.is_compatible = compatible;
    r.estimated_tokens_per_sec = tokens;
    return r;
}

// Incompatible results come first, and each group runs from fast to slow. Equal speeds keep their
// input order, as with c-tie-1 before c-tie-2 and i-slow before i-tie-1.
TEST(SortCompatResults, IncompatibleFirstThenFasterAndStable) {
    std::vector<CompatibilityResult> list = {
        result("c-slow", true, 10),  result("i-slow", false, 5),  result("c-tie-1", true, 50),
        result("i-fast", false, 90), result("c-tie-2", true, 50), result("c-fast", true, 70),
        result("i-tie-1", false, 5),
    };
    sort_compat_results(list);
    std::vector<std::string> ids;
    for (const auto& r : list) ids.push_back(r.model_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"i-fast", "i-slow", "i-tie-1", "c-fast", "c-tie-1", "c-tie-2", "c-slow"}));
}

TEST(CheckResults, SelectsSortsAndDropsIncompatibleUnlessAll) {
    // "all" selects every catalogue model. 21 of the 27 fit in 24 GB, and passing false drops the
    // other six.
    const auto compatible_only = check_results(rtx_4090(), "all", false);
    ASSERT_EQ(compatible_only.size(), 21u);
    EXPECT_EQ(compatible_only.front().model_id, "llama-3.2-1b");  // fastest first
    for (std::size_t i = 1; i < compatible_only.size(); ++i) {
        EXPECT_TRUE(compatible_only[i].is_compatible);
        EXPECT_GE(compatible_only[i - 1].estimated_tokens_per_sec, compatible_only[i].estimated_tokens_per_sec);
    }

    const auto everything = check_results(rtx_4090(), "all", true);
    ASSERT_EQ(everything.size(), 27u);
    std::vector<std::string> incompatible;
    for (std::size_t i = 0; i < 6; ++i) incompatible.push_back(everything[i].model_id);
    // The six models that need more than 24 GB lead the full list, fastest first.
    EXPECT_EQ(incompatible, (std::vector<std::string>{"mixtral-8x22b", "llama-3.1-70b", "qwen2.5-72b",
                                                      "command-r-plus-104b", "llama-3.1-405b", "deepseek-v3-671b"}));
    EXPECT_TRUE(everything[6].is_compatible);

    // Without a GPU nothing fits, so only the full list has entries.
    EXPECT_TRUE(check_results(no_gpu(), "all", false).empty());
    EXPECT_EQ(check_results(no_gpu(), "all", true).size(), 27u);
    // An unknown selector matches nothing, even when all results are asked for.
    EXPECT_TRUE(check_results(rtx_4090(), "no-such-model", true).empty());
}

}  // namespace
}  // namespace corvalite
