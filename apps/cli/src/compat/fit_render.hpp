#pragma once
// The views of a fit run: the header, the console report and the JSON document. Pure
// builders; colour is a parameter so the same text can be checked with and without
// escape sequences.

#include <string>

#include <nlohmann/json.hpp>

#include "compat/fit_estimate.hpp"
#include "compat/fit_submission.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite {

/// The two header lines, printed before detection and also before the JSON document:
/// "[FIT] Instant Fit (Estimated, No Leaderboard)" in bold and a cyan rule of 63 "-".
std::string render_fit_header(bool color);

/// The console report of a run, from the hardware lines to the closing reminder.
std::string render_fit_text(const HardwareInfo& hardware, const FitResult& result, const FitSubmission& submission,
                            bool color);

/// The JSON document of a run (keys sorted by byte; speeds that are not finite as null,
/// `submit_error` and `submitted` null unless a submission failed or succeeded). It is
/// printed pretty, with two-blank indentation, and a line feed after it.
nlohmann::json fit_output_json(const FitResult& result, const FitSubmission& submission);

}  // namespace corvalite
