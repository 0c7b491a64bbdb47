#pragma once
// The instant fit estimate behind `fit`: a generation speed and a memory verdict for
// every catalogue model of the chosen capabilities, all in 64-bit float arithmetic,
// then the ranking, the listed entries, the machine's bottleneck and the estimated speeds.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compat/capability_catalog.hpp"
#include "compat/fit_records.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite {

// The numbers of the estimate: speeds in tokens per second, memory in GB.

/// The least factor by which video memory over the model's need scales the starting speed.
inline constexpr double kFitVramRatioMin = 0.2;
/// The greatest factor by which video memory over the model's need scales the starting speed.
inline constexpr double kFitVramRatioMax = 2.2;
/// A memory ratio taken as met when the model names no need.
inline constexpr double kFitRatioWithoutNeed = 1.0;
/// The share of the catalogue's recommended decode speed that the speed starts from.
inline constexpr double kFitReferenceSpeedShare = 0.35;
/// The speed's starting point when the catalogue recommends none.
inline constexpr double kFitDefaultBaseSpeed = 19.25;
/// Compute points per GB of video memory, on a GPU with a TFLOPS figure.
inline constexpr double kFitComputePerVramGb = 1.5;
/// Compute points per TFLOPS, on a GPU with a TFLOPS figure.
inline constexpr double kFitComputePerTflops = 8.0;
/// Without a TFLOPS figure the compute points are the CPU's performance score over this.
inline constexpr double kFitCpuScoreDivisor = 20.0;
/// The least compute points from the CPU's performance score.
inline constexpr double kFitCpuComputeFloor = 8.0;
/// The compute points shrink with the square root of the model's need over this size.
inline constexpr double kFitSizeScaleGb = 3.5;
/// The least need counted when the compute points shrink with the model's size.
inline constexpr double kFitMinSizeGb = 1.0;
/// The share of the size-scaled compute points added to the starting speed.
inline constexpr double kFitComputeShare = 0.65;
/// No model's speed is estimated below this.
inline constexpr double kFitMinSpeed = 4.0;
/// Video memory and RAM both at least this share of the need: "Likely".
inline constexpr double kFitLikelyRatio = 1.0;
/// Video memory and RAM both at least this share of the need: "Experimental"; less: "Not Recommended".
inline constexpr double kFitNearFitRatio = 0.85;
/// A first GPU with less video memory than this is the bottleneck.
inline constexpr double kFitVramBottleneckGb = 10.0;
/// Less RAM than this is the bottleneck when the video memory is not.
inline constexpr double kFitRamBaselineGb = 16.0;
/// Fewer CPU threads than this are the bottleneck when neither memory is.
inline constexpr std::uint64_t kFitThreadBaseline = 8;
/// The estimated prompt speed is this many times the estimated generation speed.
inline constexpr double kFitPromptSpeedFactor = 1.6;

/// The verdict for one catalogue model on this hardware (only the first GPU counts).
ModelFit estimate_model_fit(const HardwareInfo& hardware, std::string_view capability_name,
                            const CapabilityCatalogModel& model);

/// "Likely" 3, "Experimental" 2, "Not Recommended" 1.
int fit_status_rank(FitStatus status);

/// Less when `a` is listed before `b`: the higher rank first, then the faster; equal
/// speeds and NaN compare equivalent.
std::weak_ordering compare_model_fits(const ModelFit& a, const ModelFit& b);

/// Stable sort by compare_model_fits (equivalent verdicts keep their order).
void sort_model_fits(std::vector<ModelFit>& fits);

/// What the machine's speed is held back by most.
std::string fit_bottleneck_text(const HardwareInfo& hardware);

/// The number of entries to list: `top` clamped to 1..25.
std::uint64_t clamp_fit_top(std::uint64_t top);

/// The capability names a capability text stands for: "all" the four in fixed order,
/// any other text itself.
std::vector<std::string> fit_capability_names(std::string_view capability);

/// From a sorted list: the first `top_requested` entries that are not "Not Recommended",
/// or of all entries when every one is.
std::vector<ModelFit> listed_model_fits(const std::vector<ModelFit>& sorted, std::uint64_t top_requested);

/// The estimated speeds of a run, tokens per second.
struct FitSpeeds {
    double generation = 0;  // mean speed of the first three listed entries; 0 when none
    double prompt = 0;      // 1.6 times the generation speed when that is above 0, else 0
    friend bool operator==(const FitSpeeds&, const FitSpeeds&) = default;
};

/// The estimated speeds of the listed entries.
FitSpeeds estimated_fit_speeds(const std::vector<ModelFit>& listed);

/// Everything one fit run shows and submits.
struct FitResult {
    /// The capability text, listed entries, bottleneck, confidence and catalogue version.
    QuickFitSummary summary;
    std::uint64_t top_requested = 1;
    std::string catalog_source;
    std::string updated_at;
    FitSpeeds speeds;
    friend bool operator==(const FitResult&, const FitResult&) = default;
};

/// The whole estimate for `capability` ("coding", ..., or "all") and the `top` given on
/// the command line.
FitResult estimate_fit(const HardwareInfo& hardware, const SourcedCatalog& catalog, std::string_view capability,
                       std::uint64_t top);

}  // namespace corvalite
