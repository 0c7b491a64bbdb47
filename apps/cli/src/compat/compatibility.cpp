/*
 * Estimates how each catalogue model fits the detected hardware. Total VRAM gives the tier and the
 * compatibility test. The primary GPU's FP16 TFLOPS, or else the CPU score, combines with the
 * model's parameter count to give a speed, and the spare memory picks a context size.
 * check_results runs the estimate over the models a query selects from the built-in catalogue,
 * sorts them and can drop the incompatible ones.
 */
#include "compat/compatibility.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

#include "common/float32.hpp"
#include "common/number_text.hpp"
#include "compat/compat_messages.hpp"
#include "compat/model_catalog.hpp"
#include "compat/model_query.hpp"
#include "detect/text_match.hpp"

namespace corvalite {
namespace {

// Each tier with the least total video memory (GB) that reaches it; in enum order.
struct TierRow {
    HardwareTier tier;
    float min_total_vram_gb;
    std::string_view letter;
};
// hardware_tier scans these rows top-down, so thresholds must fall from highest to lowest; the D
// row's negative infinity catches every remaining number. tier_letter indexes them by enum value,
// so they must also stay in enum order.
constexpr TierRow kTiers[] = {
    {HardwareTier::S, 80.0f, "S"},
    {HardwareTier::A, 24.0f, "A"},
    {HardwareTier::B, 12.0f, "B"},
    {HardwareTier::C, 8.0f, "C"},
    {HardwareTier::D, -std::numeric_limits<float>::infinity(), "D"},
};
static_assert(std::size(kTiers) == static_cast<std::size_t>(HardwareTier::D) + 1);

// Drops every trailing 'b' ("22bb" reads as "22").
std::string_view without_trailing_b(std::string_view text) {
    while (!text.empty() && text.back() == 'b') text.remove_suffix(1);
    return text;
}

// The first GPU marked primary; null when none is marked, including when there are no GPUs.
const GpuInfo* primary_gpu(const HardwareInfo& hardware) {
    for (const GpuInfo& gpu : hardware.gpus)
        if (gpu.is_primary) return &gpu;
    return nullptr;
}

}  // namespace

float parse_param_billions(std::string_view text) {
    const std::string lower = lower_for_matching(text);
    const std::string_view s = lower;
    // Taken only when exactly one 'x' occurs. With none or several, or when either side fails to
    // parse, the text falls through to the plain reading below.
    if (const auto x = s.find('x'); x != std::string_view::npos && s.find('x', x + 1) == std::string_view::npos) {
        // Mixture of experts: "8x7b" counts as twice the expert size; the count must read too.
        const auto experts = parse_float32(s.substr(0, x));
        const auto expert_size = parse_float32(without_trailing_b(s.substr(x + 1)));
        // For "8x7b" the count reads as 8 and the expert size as 7, giving 14. The count itself
        // does not enter the result.
        if (experts && expert_size) return *expert_size * 2.0f;
    }
    if (const auto value = parse_float32(without_trailing_b(s))) return *value;
    // Any text that still does not parse counts as 7 billion.
    return 7.0f;
}

float quantization_factor(const std::optional<std::string>& label) {
    // The factor multiplies the GPU speed estimate; a missing label and any unlisted label both
    // get 0.85.
    if (!label) return 0.85f;
    if (*label == "Q5_K_M") return 0.8f;
    if (*label == "Q4_K_M") return 0.9f;
    if (*label == "Q3_K_M") return 1.0f;
    if (*label == "Q8_0") return 0.7f;
    if (*label == "Q6_K") return 0.75f;
    if (*label == "Q2_K") return 1.2f;
    return 0.85f;
}

float total_vram_gb(const HardwareInfo& hardware) {
    float total = 0.0f;
    // Sums every GPU, not only the primary one, narrowing each figure to float before adding it.
    for (const GpuInfo& gpu : hardware.gpus) total += narrow_to_float(gpu.vram_gb);
    return total;
}

HardwareTier hardware_tier(float total) {
    for (const TierRow& row : kTiers) {
        // A total equal to a threshold reaches that tier: 24 GB is A, while 23.9 GB is B.
        if (total >= row.min_total_vram_gb) return row.tier;
    }
    return HardwareTier::D;  // also NaN
}

std::string_view tier_letter(HardwareTier tier) { return kTiers[static_cast<std::size_t>(tier)].letter; }

// Returns the largest size within the limit. When none fits, it still returns the first listed
// size, and only an empty list gives none. For sizes {4096, 8192, 32768}, a limit of 10000 gives
// 8192, and a limit of 1000 gives 4096 because it is the front entry.
std::optional<std::uint32_t> max_context_for(const std::vector<std::uint32_t>& context_sizes, std::uint64_t limit) {
    if (context_sizes.empty()) return std::nullopt;
    std::optional<std::uint32_t> best;
    for (const std::uint32_t size : context_sizes)
        if (size <= limit && (!best || size > *best)) best = size;
    return best ? best : context_sizes.front();
}

CompatibilityResult estimate_compatibility(const HardwareInfo& hardware, const ModelInfo& model) {
    CompatibilityResult r;
    r.model_name = model.name;
    r.model_id = model.id;
    r.recommended_quantization = model.recommended_quantization;
    r.required_vram_gb = model.min_vram_gb;

    const float total = total_vram_gb(hardware);
    r.available_vram_gb = total;
    r.tier = hardware_tier(total);

    // Every intermediate stays a 32-bit float: a 64-bit step changes the truncated figure
    // (an RTX 4090 with Llama 3.2 1B gives 57820, not 57819).
    const float params = parse_param_billions(model.parameter_size);
    const GpuInfo* primary = primary_gpu(hardware);
    float speed;
    // A primary GPU without a TFLOPS figure takes the CPU path, just as having no primary GPU
    // does.
    if (primary && primary->estimated_tflops_fp16) {
        const float tflops = narrow_to_float(*primary->estimated_tflops_fp16);
        // For example, 80 TFLOPS with a 16 billion model at Q4_K_M gives 80·1000/4·0.9 = 18000
        // tokens/s.
        speed = tflops * 1000.0f / std::sqrt(params) * quantization_factor(model.recommended_quantization);
    } else {
        const auto score = static_cast<float>(hardware.cpu.estimated_performance_score);
        // For example, a CPU score of 500 with a 25 billion model gives 500/5·0.1 = 10 tokens/s.
        speed = score / std::sqrt(params) * 0.1f;
    }
    r.estimated_tokens_per_sec = saturating_u32(speed);

    r.is_compatible = total >= model.min_vram_gb;  // false when either side is NaN
    if (r.is_compatible) {
        // Widened before the multiplication so a very large headroom cannot wrap around.
        const std::uint64_t limit = std::uint64_t{saturating_u32((total - model.min_vram_gb) * 1024.0f * 2.0f)} * 1000u;
        r.max_context_size = max_context_for(model.context_sizes, limit);
    } else {
        r.incompatibility_reason = compat_text::insufficient_vram(one_decimal(model.min_vram_gb), one_decimal(total));
    }

    // The confidence is 0.5 with no GPU. It is 0.7 when GPUs exist but none is primary, or when
    // the primary reports no positive VRAM. Otherwise it is 0.95.
    if (hardware.gpus.empty())
        r.confidence = 0.5f;
    else if (!primary)
        r.confidence = 0.7f;
    else
        r.confidence = primary->vram_gb > 0.0 ? 0.95f : 0.7f;
    return r;
}

bool compare_compat_results(const CompatibilityResult& a, const CompatibilityResult& b) {
    // Incompatible results sort before compatible ones, and within each group faster results come
    // before slower ones.
    if (a.is_compatible != b.is_compatible) return !a.is_compatible;
    return a.estimated_tokens_per_sec > b.estimated_tokens_per_sec;
}

void sort_compat_results(std::vector<CompatibilityResult>& results) {
    // Being stable, the sort keeps catalogue order among results of equal compatibility and speed.
    std::stable_sort(results.begin(), results.end(), compare_compat_results);
}

std::vector<CompatibilityResult> check_results(const HardwareInfo& hardware, std::string_view query, bool show_all) {
    std::vector<CompatibilityResult> results;
    for (const ModelInfo& model : select_catalog_models(query, builtin_model_catalog()))
        results.push_back(estimate_compatibility(hardware, model));
    if (results.size() >= 2) sort_compat_results(results);
    // Filtering runs after sorting, so with show_all false only the compatible results remain,
    // fastest first.
    if (!show_all) std::erase_if(results, [](const CompatibilityResult& r) { return !r.is_compatible; });
    return results;
}

}  // namespace corvalite
