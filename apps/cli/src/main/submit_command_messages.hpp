/*
 * Holds the fixed texts of the submit command, grouped by the step that prints them. The two lines
 * that carry an address are declared here and formatted in the matching source.
 */
#pragma once
// The texts of the submit command, each in one place.

#include <array>
#include <string>
#include <string_view>

namespace corvalite::submit_command_text {

inline constexpr std::string_view kStep = "[STEP] Preparing submission...";

// Choosing the service.
inline constexpr std::string_view kUnsafeApiUrlLabel = "Unsafe API URL rejected";
// The leading spaces indent the hint under its failure line; the same three-space indent starts
// the connect hint, the link labels and each next step.
inline constexpr std::string_view kUnsafeApiUrlHint =
    "   Only canonical Corvalite API hosts are allowed by default. Set CORVALITE_ALLOW_UNSAFE_NETWORK=1 only for "
    "local/dev testing.";
inline constexpr std::string_view kDefaultEndpoint = "default API endpoint";
std::string submitting_to(std::string_view address);
inline constexpr std::string_view kConnectHint = "   Please check your internet connection and try again.";
std::string using_fallback(std::string_view address);
inline constexpr std::string_view kConnected = "API connection established";
inline constexpr std::string_view kSubmittingHardwareOnly = "Submitting hardware information only...";

// The success block.
inline constexpr std::string_view kRule = "==================================================";
inline constexpr std::string_view kSubmitted = "BENCHMARK SUBMITTED SUCCESSFULLY";
inline constexpr std::string_view kLeaderboardPosition = "Your Leaderboard Position!";
inline constexpr std::string_view kShareHeading = "Share Your Results";
inline constexpr std::string_view kViewLabel = "   View: ";
inline constexpr std::string_view kShareLabel = "   Share: ";
inline constexpr std::string_view kWhatsNext = "What's Next?";
// The success block prints these one per line, in this order.
inline constexpr std::array<std::string_view, 3> kNextSteps = {
    "   - Compare with other GPUs: corvalite leaderboard",
    "   - Re-run benchmark after hardware or driver upgrades",
    "   - Share your results on social media",
};

}  // namespace corvalite::submit_command_text
