#pragma once
// The fixed texts of the `models` and `check` output.

#include <string_view>

namespace corvalite::compat_text {

// Compatibility estimate.
inline constexpr std::string_view kInsufficientVram = "Insufficient VRAM: need {}GB, have {}GB";
inline constexpr std::string_view kUnknownReason = "Unknown";

// `models`.
inline constexpr std::string_view kModelsHeading = "[INFO] Supported AI Models";
inline constexpr std::string_view kModelsTotal = "Total models: {}";
inline constexpr std::string_view kBullet = "•";
inline constexpr std::string_view kBranch = "+-";
inline constexpr std::string_view kModelLine = "{} {} - {}\n";
inline constexpr std::string_view kVramLine = "  {} VRAM: {} GB\n";
inline constexpr std::string_view kQuantLine = "  {} Recommended: {}\n";

// `check`.
inline constexpr std::string_view kDetectionFailedLabel = "Error:";
inline constexpr std::string_view kDetectionComplete = "Detection complete";
inline constexpr std::string_view kCheckingFor = "\n[STEP] Checking compatibility for: {}\n";
inline constexpr std::string_view kAllQuery = "all";
inline constexpr std::string_view kAllModels = "all models";

// Table view.
inline constexpr std::string_view kTableHeader = "\nModel                          | Status | Tier | VRAM  | Est. Tok/s\n";
inline constexpr std::string_view kTableRule =
    "───────────────────────────────┼────────┼──────┼───────┼───────────";
inline constexpr std::string_view kPass = "✓ PASS ";
inline constexpr std::string_view kFail = "✗ FAIL ";
inline constexpr std::string_view kTableRow = "{} | {} |  {}  | {:>5} | {:>8}\n";

// Pretty view.
inline constexpr std::string_view kCompatibleTitle = "\n{} Compatible Models\n";
inline constexpr std::string_view kIncompatibleTitle = "\n\n{} Incompatible Models\n";
inline constexpr std::string_view kPrettyRule = "══════════════════════════════════════════════════";
inline constexpr std::string_view kCheck = "✓";
inline constexpr std::string_view kCross = "✗";
inline constexpr std::string_view kResultHeading = "\n{} {}\n";
inline constexpr std::string_view kTierLabel = "Tier:";
inline constexpr std::string_view kRequiredLabel = "Required VRAM:";
inline constexpr std::string_view kPerformanceLabel = "Est. Performance:";
inline constexpr std::string_view kQuantLabel = "Recommended Quant:";
inline constexpr std::string_view kContextLabel = "Max Context:";
inline constexpr std::string_view kReasonLabel = "Reason:";
inline constexpr std::string_view kShortfallLabel = "VRAM Shortfall:";
inline constexpr std::string_view kRequiredValue = "{} GB VRAM";
inline constexpr std::string_view kPerformanceValue = "{} tokens/sec";
inline constexpr std::string_view kContextValue = "{} tokens";
inline constexpr std::string_view kShortfallValue = "Need {} GB, have {} GB";

}  // namespace corvalite::compat_text
