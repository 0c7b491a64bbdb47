#pragma once
// The wall-time estimate shown before a canonical run: a tier chosen by the first GPU's
// video memory, seconds per pass, and the estimate as people read it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/hardware_info.hpp"

namespace corvalite::workflow {

/// One tier of the estimate.
struct WallTimeTier {
    std::string_view label;  ///< "CPU only", "high-end GPU", ...
    std::uint32_t seconds_per_pass = 0;

    friend bool operator==(const WallTimeTier&, const WallTimeTier&) = default;
};

/// The tier of the first GPU's video memory ("CPU only" without a GPU; a value that is
/// not a number counts as the smallest tier).
WallTimeTier wall_time_tier(const std::vector<GpuInfo>& gpus);

/// The tier label alone for "CPU only", else "{tier} ({first GPU's name})".
std::string wall_time_label(const WallTimeTier& tier, const std::vector<GpuInfo>& gpus);

/// Seconds per pass, three passes when `strict` is set.
double wall_time_estimate_seconds(const WallTimeTier& tier, bool strict);

/// "~N seconds", "~1 min N sec", "~N minutes" or "~N min N sec".
std::string wall_time_text(double seconds);

}  // namespace corvalite::workflow
