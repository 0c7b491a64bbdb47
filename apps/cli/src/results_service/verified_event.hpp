#pragma once
// The analytics event that follows a successful verified submission.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// The payload of `run_verified_completed`: the answer's id, type, validation and
/// eligibility (null when the answer had none), the run's profile, quality and scores
/// (null when not finite), the hardware summary and the country code (or null). It holds
/// nothing of the session, so the challenge token never reaches an event.
nlohmann::json run_verified_event_payload(const SubmitResponse& answer, const benchmark::CanonicalRunResult& run,
                                          const HardwareInfo& hardware, const std::optional<std::string>& country_code);

}  // namespace corvalite::results_service
