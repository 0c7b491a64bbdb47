/*
 * Estimates how long a canonical run will take before it starts. wall_time_tier picks seconds per
 * pass from the first GPU's VRAM, and wall_time_estimate_seconds multiplies that by the strict
 * pass count. wall_time_text rounds the total into a short phrase, and whole keeps each
 * float-to-integer conversion in range.
 */
#include "workflow/wall_time.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "benchmark/pass_loop.hpp"

namespace corvalite::workflow {
namespace {

// Seconds measured per canonical pass on typical machines of each class.
constexpr WallTimeTier kCpuOnly{"CPU only", 228};
// Used for a GPU with under 4 GB, and for a NaN VRAM value, which fails every tier comparison.
constexpr WallTimeTier kLimitedGpu{"limited GPU", 148};

struct VramTier {
    double min_vram_gb;
    WallTimeTier tier;
};

// VRAM floors in descending order, where the first floor reached wins; for example, 10 GB stops at
// 8 GB and gets 46 s per pass.
constexpr VramTier kVramTiers[] = {
    {16, {"high-end GPU", 30}}, {12, {"strong GPU", 36}},     {8, {"modern GPU", 46}},
    {6, {"capable GPU", 63}},   {4, {"entry-level GPU", 88}},
};

// A float as a whole count: toward zero, kept within 0 and the 32-bit maximum.
std::uint32_t whole(double value) {
    // Negative, zero and NaN all yield 0, because NaN > 0 is false.
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

WallTimeTier wall_time_tier(const std::vector<GpuInfo>& gpus) {
    if (gpus.empty()) return kCpuOnly;
    for (const VramTier& t : kVramTiers) {
        if (gpus.front().vram_gb >= t.min_vram_gb) return t.tier;
    }
    return kLimitedGpu;
}

std::string wall_time_label(const WallTimeTier& tier, const std::vector<GpuInfo>& gpus) {
    // Compares the whole tier, label and seconds, against the CPU-only constant.
    if (tier == kCpuOnly || gpus.empty()) return std::string(tier.label);
    return fmt::format("{} ({})", tier.label, gpus.front().name);
}

double wall_time_estimate_seconds(const WallTimeTier& tier, bool strict) {
    return static_cast<double>(tier.seconds_per_pass) * (strict ? benchmark::kStrictPassCount : 1);
}

std::string wall_time_text(double t) {
    if (t < 60) return fmt::format("~{} seconds", whole(std::round(t)));
    // Here 60 <= t < 120, so the rounded value modulo 60 gives the seconds; 75.4 becomes "~1 min
    // 15 sec".
    if (t < 120) return fmt::format("~1 min {} sec", whole(std::round(t)) % 60);
    const std::uint32_t minutes = whole(std::floor(t / 60));
    // Seconds are rounded apart from the floored minutes. For example, 150 s gives "~2 min 30
    // sec", and 180 s gives 0 seconds, which prints "~3 minutes".
    const std::uint32_t seconds = whole(std::round(std::fmod(t, 60)));
    if (seconds == 0) return fmt::format("~{} minutes", minutes);
    return fmt::format("~{} min {} sec", minutes, seconds);
}

}  // namespace corvalite::workflow
