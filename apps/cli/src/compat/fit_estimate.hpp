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

/// The verdict for one catalogue model on this hardware (only the first GPU counts).
ModelFit estimate_model_fit(const HardwareInfo& hardware, std::string_view capability_name,
                            const CapabilityCatalogModel& model);

/// "Likely" 3, "Experimental" 2, any other text 1.
int fit_status_rank(std::string_view status);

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
