/*
 * Turns one catalogue's capability entries into ranked per-model verdicts and a run summary.
 * estimate_fit expands the capability text into names and finds the first catalogue entry of each
 * name. It runs estimate_model_fit on every model in that entry, then stable-sorts all verdicts by
 * status rank and speed. listed_model_fits filters the sorted list and cuts it to the clamped top
 * count; only that listed slice feeds the summary confidence and the mean speeds. The bottleneck
 * text is read from the hardware on its own, and only the first GPU in the hardware list is ever
 * read.
 */
#include "compat/fit_estimate.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "compat/fit_messages.hpp"

namespace corvalite {
namespace {

// Upper bound of clamp_fit_top; the lower bound is 1.
constexpr std::uint64_t kMaxTop = 25;
// How many of the leading listed entries estimated_fit_speeds averages.
constexpr std::size_t kSpeedSampleSize = 3;
constexpr const char* kAllCapabilities = "all";
// The order "all" expands to; since the sort is stable, models of equal rank and equal speed stay
// in this capability order, then in catalogue order.
constexpr const char* kCapabilityOrder[] = {"coding", "general_chat", "math_reasoning", "embeddings"};

// "The larger of" in the estimate ignores a NaN operand (std::fmax), so a NaN sum
// falls back to the floor.
double larger(double a, double b) { return std::fmax(a, b); }

// Null when no GPU was detected; callers then fall back to zero video memory and CPU figures.
const GpuInfo* first_gpu(const HardwareInfo& hardware) {
    return hardware.gpus.empty() ? nullptr : &hardware.gpus.front();
}

}  // namespace

ModelFit estimate_model_fit(const HardwareInfo& hardware, std::string_view capability_name,
                            const CapabilityCatalogModel& model) {
    const GpuInfo* gpu = first_gpu(hardware);
    const double vram = gpu ? gpu->vram_gb : 0.0;
    // FP16 TFLOPS is preferred, then FP32, then 0; a zero figure, with or without a GPU, sends the
    // compute term down the CPU-score path below.
    const double tflops = gpu ? gpu->estimated_tflops_fp16.value_or(gpu->estimated_tflops_fp32.value_or(0.0)) : 0.0;
    const double ram = hardware.memory.total_gb;
    const double cpu_score = static_cast<double>(hardware.cpu.estimated_performance_score);
    const double need_vram = model.min_vram_gb;
    const double need_ram = model.min_ram_gb;

    // Video memory over need, clamped to 0.2..2.2, scales the starting speed; with no GPU and a
    // positive need the ratio is 0 and clamps to 0.2.
    const double ratio =
        need_vram > 0 ? std::clamp(vram / need_vram, kFitVramRatioMin, kFitVramRatioMax) : kFitRatioWithoutNeed;
    const double base = model.recommended_decode_tok_s ? kFitReferenceSpeedShare * *model.recommended_decode_tok_s
                                                       : kFitDefaultBaseSpeed;
    // Without a TFLOPS figure the CPU score stands in: a score of 400 gives 20 points, and any
    // score under 160 gives the floor of 8.
    const double compute = tflops > 0 ? kFitComputePerVramGb * vram + kFitComputePerTflops * tflops
                                      : larger(cpu_score / kFitCpuScoreDivisor, kFitCpuComputeFloor);
    // Larger models shrink the compute bonus; needs under 1 GB count as 1, so the divisor is at
    // least sqrt(1 / 3.5) ≈ 0.53.
    const double size_scale = std::sqrt(larger(need_vram, kFitMinSizeGb) / kFitSizeScaleGb);
    // Example: a 12 GB card with 30 TFLOPS, a 6 GB need and 50 tok/s recommended gives ratio 2 and
    // base 17.5. Compute is 18 + 240 = 258 and size_scale is sqrt(6 / 3.5) ≈ 1.309, so speed ≈ 35
    // + 258 / 1.309 × 0.65 ≈ 163.1 tok/s.
    const double speed = larger(kFitMinSpeed, base * ratio + compute / size_scale * kFitComputeShare);

    // Unclamped this time, so the status thresholds see the true ratio; a zero need counts as
    // exactly met.
    const double vram_ratio = need_vram > 0 ? vram / need_vram : kFitRatioWithoutNeed;
    const double ram_ratio = need_ram > 0 ? ram / need_ram : kFitRatioWithoutNeed;

    ModelFit fit;
    fit.capability = std::string(capability_name);
    fit.model_id = model.model_id;
    fit.display_name = model.display_name;
    fit.quant = model.quant.value_or(std::string(fit_text::kDefaultQuant));
    fit.min_vram_gb = need_vram;
    fit.min_ram_gb = need_ram;
    fit.estimated_decode_tok_s = speed;
    // Comparisons with a NaN ratio are false, so such a model is not recommended.
    if (vram_ratio >= kFitLikelyRatio && ram_ratio >= kFitLikelyRatio) {
        fit.status = FitStatus::Likely;
        // A likely fit without a GPU, which needs a video memory need of 0, stays at low
        // confidence.
        fit.confidence = gpu ? FitConfidence::Medium : FitConfidence::Low;
        fit.why = fmt::format(fit_text::kWhyLikely, vram, need_vram, ram, need_ram);
    } else if (vram_ratio >= kFitNearFitRatio && ram_ratio >= kFitNearFitRatio) {
        fit.status = FitStatus::Experimental;
        fit.confidence = FitConfidence::Low;
        fit.why = fmt::format(fit_text::kWhyExperimental, speed);
    } else {
        fit.status = FitStatus::NotRecommended;
        fit.confidence = FitConfidence::Low;
        fit.why = fmt::format(fit_text::kWhyNotRecommended, need_vram, need_ram);
    }
    return fit;
}

// Higher is better; compare_model_fits inverts it so that higher ranks sort first.
int fit_status_rank(FitStatus status) {
    if (status == FitStatus::Likely) return 3;
    if (status == FitStatus::Experimental) return 2;
    return 1;
}

std::weak_ordering compare_model_fits(const ModelFit& a, const ModelFit& b) {
    const int rank_a = fit_status_rank(a.status);
    const int rank_b = fit_status_rank(b.status);
    if (rank_a != rank_b) return rank_a > rank_b ? std::weak_ordering::less : std::weak_ordering::greater;
    if (a.estimated_decode_tok_s > b.estimated_decode_tok_s) return std::weak_ordering::less;
    if (a.estimated_decode_tok_s < b.estimated_decode_tok_s) return std::weak_ordering::greater;
    // Reached for equal speeds and whenever either speed is NaN, since both comparisons are then
    // false.
    return std::weak_ordering::equivalent;
}

void sort_model_fits(std::vector<ModelFit>& fits) {
    // Stable, so equivalent verdicts keep the order estimate_fit built them in.
    std::stable_sort(fits.begin(), fits.end(),
                     [](const ModelFit& a, const ModelFit& b) { return compare_model_fits(a, b) < 0; });
}

// Checks run in a fixed order and the first hit wins: no GPU, then first-GPU video memory under 10
// GB, then RAM under 16 GB, then fewer than 8 logical cores.
std::string fit_bottleneck_text(const HardwareInfo& hardware) {
    const GpuInfo* gpu = first_gpu(hardware);
    if (!gpu) return std::string(fit_text::kNoGpu);
    if (gpu->vram_gb < kFitVramBottleneckGb) return fmt::format(fit_text::kVramBottleneck, gpu->vram_gb);
    if (hardware.memory.total_gb < kFitRamBaselineGb)
        return fmt::format(fit_text::kRamBottleneck, hardware.memory.total_gb);
    if (hardware.cpu.logical_cores < kFitThreadBaseline)
        return fmt::format(fit_text::kThreadBottleneck, hardware.cpu.logical_cores);
    return std::string(fit_text::kBalanced);
}

// 0 becomes 1, and anything above 25 becomes 25.
std::uint64_t clamp_fit_top(std::uint64_t top) { return std::clamp<std::uint64_t>(top, 1, kMaxTop); }

std::vector<std::string> fit_capability_names(std::string_view capability) {
    // Exact, case-sensitive match; any other text, known to the catalogue or not, passes through
    // as a single name.
    if (capability == kAllCapabilities) return {std::begin(kCapabilityOrder), std::end(kCapabilityOrder)};
    return {std::string(capability)};
}

std::vector<ModelFit> listed_model_fits(const std::vector<ModelFit>& sorted, std::uint64_t top_requested) {
    std::vector<ModelFit> listed;
    for (const ModelFit& fit : sorted)
        if (fit.status != FitStatus::NotRecommended) listed.push_back(fit);
    // When every verdict is Not Recommended they are listed anyway; an empty input stays empty.
    if (listed.empty()) listed = sorted;
    // A top of 0 here would empty the list; estimate_fit passes the clamped value, which is at
    // least 1.
    if (listed.size() > top_requested) listed.resize(top_requested);
    return listed;
}

FitSpeeds estimated_fit_speeds(const std::vector<ModelFit>& listed) {
    const std::size_t count = std::min(kSpeedSampleSize, listed.size());
    if (count == 0) return {};
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += listed[i].estimated_decode_tok_s;
    FitSpeeds speeds;
    // Example: listed speeds 30, 20, 10, 5 give a generation speed of (30 + 20 + 10) / 3 = 20 and
    // a prompt speed of 32.
    speeds.generation = sum / static_cast<double>(count);
    // A NaN mean fails the comparison and yields a prompt speed of 0.
    speeds.prompt = speeds.generation > 0 ? kFitPromptSpeedFactor * speeds.generation : 0.0;
    return speeds;
}

FitResult estimate_fit(const HardwareInfo& hardware, const SourcedCatalog& catalog, std::string_view capability,
                       std::uint64_t top) {
    std::vector<ModelFit> fits;
    // Names missing from the catalogue are skipped, so an unknown capability yields no verdicts:
    // an empty list, zero speeds and low confidence.
    for (const std::string& name : fit_capability_names(capability)) {
        // Only the first entry of a name counts.
        const auto& entries = catalog.catalog.capabilities;
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const CapabilityCatalogEntry& e) { return e.capability == name; });
        if (entry == entries.end()) continue;
        for (const CapabilityCatalogModel& model : entry->models)
            fits.push_back(estimate_model_fit(hardware, name, model));
    }
    sort_model_fits(fits);

    FitResult result;
    result.top_requested = clamp_fit_top(top);
    result.catalog_source = catalog.source;
    result.updated_at = catalog.catalog.updated_at;
    result.summary.capability = std::string(capability);
    // Uses the clamped count, which is also the count the result reports.
    result.summary.top_models = listed_model_fits(fits, result.top_requested);
    result.summary.bottleneck = fit_bottleneck_text(hardware);
    const bool any_likely = std::any_of(result.summary.top_models.begin(), result.summary.top_models.end(),
                                        [](const ModelFit& f) { return f.status == FitStatus::Likely; });
    // Depends only on the listed statuses, not on each model's own confidence.
    result.summary.confidence = any_likely ? FitConfidence::Medium : FitConfidence::Low;
    result.summary.catalog_version = catalog.catalog.version;
    result.speeds = estimated_fit_speeds(result.summary.top_models);
    return result;
}

}  // namespace corvalite
