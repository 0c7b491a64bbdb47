/*
 * Holds every fixed text the fit code prints or returns. The texts with braces are fmt format
 * strings whose placeholder order must match the arguments their callers in fit_estimate.cpp and
 * fit_render.cpp pass.
 */
#pragma once
// The fixed texts of the instant fit estimate and its output, each in one place.

#include <cstddef>
#include <string_view>

namespace corvalite::fit_text {

// Verdicts (the status and confidence texts stand beside their types in fit_records.hpp).
inline constexpr std::string_view kDefaultQuant = "Q4_K_M";
// Filled with available video memory, its need, RAM, then its need, each rounded to one decimal.
inline constexpr std::string_view kWhyLikely = "Meets memory envelope (VRAM {:.1f}/{:.1f} GB, RAM {:.1f}/{:.1f} GB).";
// Takes only the estimated speed.
inline constexpr std::string_view kWhyExperimental =
    "Near-fit memory envelope; expect tighter throughput (~{:.1f} tok/s).";
// Takes the video memory need, then the RAM need.
inline constexpr std::string_view kWhyNotRecommended =
    "Below memory requirements (needs {:.1f} GB VRAM / {:.1f} GB RAM).";

// Bottlenecks.
inline constexpr std::string_view kNoGpu = "No accelerated GPU detected";
// Takes the first GPU's video memory; the RAM line takes total RAM, and the thread line takes the
// logical core count unformatted.
inline constexpr std::string_view kVramBottleneck = "VRAM ({:.1f} GB) is the primary bottleneck";
inline constexpr std::string_view kRamBottleneck = "System RAM ({:.1f} GB) is below recommended baseline";
inline constexpr std::string_view kThreadBottleneck = "CPU thread count ({}) can bottleneck throughput";
inline constexpr std::string_view kBalanced = "Balanced profile (no dominant bottleneck detected)";

// Console output.
inline constexpr std::string_view kHeader = "[FIT] Instant Fit (Estimated, No Leaderboard)";
// Number of dashes in the rule printed under the header, fixed regardless of the header's length.
inline constexpr std::size_t kHeaderRuleWidth = 63;
inline constexpr std::string_view kInfoTag = "[INFO]";
// Filled with the tag, the capability text, the clamped top, the catalogue version and the
// catalogue source.
inline constexpr std::string_view kCatalogLine = "  {} Capability: {} | Top {} | Catalog: {} ({})\n";
inline constexpr std::string_view kGpuLine = "  {} GPU: {} ({:.1f} GB VRAM)\n";
inline constexpr std::string_view kNoGpuLine = "  {} GPU: not detected (CPU compatibility only)\n";
inline constexpr std::string_view kRamLine = "  {} RAM: {:.1f} GB | CPU Threads: {}\n";
inline constexpr std::string_view kTopModels = "[TOP MODELS]";
// Filled with a one-based position, display name, capability, status text and speed.
inline constexpr std::string_view kModelLine = "  {}. {} [{}] | {} | {:.1f} tok/s\n";
inline constexpr std::string_view kModelDetailLine =
    "     quant={} | min_vram={:.1f} GB | min_ram={:.1f} GB | confidence={}\n";
inline constexpr std::string_view kNoCandidatesLine = "  {} No candidates available for this capability.\n";
inline constexpr std::string_view kBottleneckTag = "[BOTTLENECK]";
// Shared by the bottleneck line and the view-link line.
inline constexpr std::string_view kTaggedLine = "  {} {}\n";
inline constexpr std::string_view kEstTag = "[EST]";
inline constexpr std::string_view kPromptSpeedLine = "  {} Estimated prompt speed: {:.1f} tok/s\n";
inline constexpr std::string_view kGenSpeedLine = "  {} Estimated generation speed: {:.1f} tok/s\n";
inline constexpr std::string_view kSubmittedLine = "  {} Estimated fit submitted: {}\n";
inline constexpr std::string_view kViewTag = "[VIEW]";
inline constexpr std::string_view kSubmitFailedLine = "  {} Failed to submit estimated fit: {}\n";
inline constexpr std::string_view kClosing =
    "Estimated result. Run `corvalite run --yes` for verified leaderboard eligibility.";

// JSON output.
inline constexpr std::string_view kMode = "estimated_fit_v1";
// Written alongside kMode into every JSON output of a fit run.
inline constexpr std::string_view kTrustState = "estimated_no_leaderboard";

}  // namespace corvalite::fit_text
