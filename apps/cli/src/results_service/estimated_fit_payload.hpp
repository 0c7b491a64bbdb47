#pragma once
// The document of an estimated-fit submission: the machine, the estimated speeds and
// the fit summary; no model was run, so nothing in it is measured.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "compat/fit_records.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// What the estimated-fit document says besides the machine and the fit summary.
struct EstimatedFitTerms {
    double estimated_prompt_tok_s = 0;
    double estimated_gen_tok_s = 0;
    bool is_public = true;  ///< false for an anonymous submission
    std::optional<std::string> country_code;

    friend bool operator==(const EstimatedFitTerms&, const EstimatedFitTerms&) = default;
};

/// {benchmark, hardware, metadata, system}; `benchmark` holds the type
/// "estimated_fit_v1", a duration of 0, the synthetic GPU figures, the two speeds (null
/// when not finite) and the summary as `quick_fit`.
nlohmann::json build_estimated_fit_payload(const HardwareInfo& hardware, const QuickFitSummary& quick_fit,
                                           const EstimatedFitTerms& terms);

}  // namespace corvalite::results_service
