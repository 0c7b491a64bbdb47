#pragma once
// The analytics events of a fit run: their names and payloads. The payloads are sorted
// JSON objects; floats that are not finite are null.

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "compat/fit_estimate.hpp"
#include "compat/fit_submission.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite {

inline constexpr std::string_view kFitStartedEvent = "fit_started";
inline constexpr std::string_view kFitCompletedEvent = "fit_completed";
inline constexpr std::string_view kFitSubmittedEvent = "fit_submitted";

/// anonymous, capability, hardware, submit, top (as given, not clamped).
nlohmann::json fit_started_payload(std::string_view capability, std::uint64_t top, bool submit, bool anonymous,
                                   const HardwareInfo& hardware);

/// bottleneck, capability, catalog_source, catalog_version, estimated_gen_tok_s,
/// estimated_prompt_tok_s, hardware, top_requested, top_returned (the number listed).
nlohmann::json fit_completed_payload(const FitResult& result, const HardwareInfo& hardware);

/// anonymous, capability, hardware, share_url, submission_id, view_url.
nlohmann::json fit_submitted_payload(const FitSubmitted& submitted, std::string_view capability, bool anonymous,
                                     const HardwareInfo& hardware);

}  // namespace corvalite
