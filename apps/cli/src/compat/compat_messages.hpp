/*
 * Declares the fixed strings and text builders shared by the compatibility estimate, the `models`
 * list and the two `check` views. The constants are string_views with static storage. Callers that
 * style one copy it into a std::string first.
 */
#pragma once
// The texts of the `models` and `check` output, each in one place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvalite::compat_text {

// Compatibility estimate.
std::string insufficient_vram(std::string_view need_gb, std::string_view have_gb);
// Shown in the pretty view when an incompatible result carries no reason.
inline constexpr std::string_view kUnknownReason = "Unknown";

// `models`.
inline constexpr std::string_view kModelsHeading = "[INFO] Supported AI Models";
std::string models_total(std::size_t count);
// A multibyte UTF-8 character. The rules and marks below are multibyte too, so their byte lengths
// differ from the widths they take on screen.
inline constexpr std::string_view kBullet = "•";
inline constexpr std::string_view kBranch = "+-";
std::string model_line(std::string_view bullet, std::string_view name, std::string_view description);
std::string vram_line(std::string_view branch, std::string_view vram_gb);
std::string quant_line(std::string_view branch, std::string_view quantization);

// `check`.
inline constexpr std::string_view kDetectionComplete = "Detection complete";
std::string checking_for(std::string_view query_label);
inline constexpr std::string_view kAllQuery = "all";
inline constexpr std::string_view kAllModels = "all models";

// Table view.
inline constexpr std::string_view kTableHeader =
    "\nModel                          | Status | Tier | VRAM  | Est. Tok/s\n";
inline constexpr std::string_view kTableRule = "───────────────────────────────┼────────┼──────┼───────┼───────────";
// Both end with a blank, so the two status texts have the same shape.
inline constexpr std::string_view kPass = "✓ PASS ";
inline constexpr std::string_view kFail = "✗ FAIL ";
std::string table_row(std::string_view name, std::string_view status, std::string_view tier, std::string_view vram_gb,
                      std::uint32_t tokens_per_sec);

// Pretty view.
std::string compatible_title(std::size_t count);
std::string incompatible_title(std::size_t count);
// Printed under each section title of the pretty view, in that section's colour.
inline constexpr std::string_view kPrettyRule = "══════════════════════════════════════════════════";
inline constexpr std::string_view kCheck = "✓";
inline constexpr std::string_view kCross = "✗";
std::string result_heading(std::string_view mark, std::string_view name);
// Passed to console::label_row together with a value; that helper lays out the row.
inline constexpr std::string_view kTierLabel = "Tier:";
inline constexpr std::string_view kRequiredLabel = "Required VRAM:";
inline constexpr std::string_view kPerformanceLabel = "Est. Performance:";
inline constexpr std::string_view kQuantLabel = "Recommended Quant:";
inline constexpr std::string_view kContextLabel = "Max Context:";
inline constexpr std::string_view kReasonLabel = "Reason:";
inline constexpr std::string_view kShortfallLabel = "VRAM Shortfall:";
std::string required_value(std::string_view vram_gb);
std::string performance_value(std::uint32_t tokens_per_sec);
std::string context_value(std::uint32_t tokens);
std::string shortfall_value(std::string_view need_gb, std::string_view have_gb);

}  // namespace corvalite::compat_text
