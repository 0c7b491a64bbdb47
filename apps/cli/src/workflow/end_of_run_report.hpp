#pragma once
// What the end of a canonical run shows: the summary, the score guide and the stability
// check of the run, then the results block with the service's verdict and ranks, and the
// closing lines. Pure renderers over the run's values; all lines go to standard output.

#include <optional>
#include <string>
#include <string_view>

#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::workflow {

/// How the run rates itself before the service has judged it.
std::string_view local_assessment(const benchmark::CanonicalRunResult& run);

/// The letter class of a decode rate in tokens per second ("S" to "E"; not-a-number is "E").
std::string_view local_class(double decode_tok_s);

/// The summary block between two cyan rules.
void print_run_summary(console::Output& out, const HardwareInfo& hardware, const benchmark::CanonicalRunResult& run);

/// The score guide: what each figure means for the leaderboard.
void print_score_guide(console::Output& out, const benchmark::CanonicalRunResult& run);

/// The stability check: the run's stored spreads and quality beside the coefficients and
/// failed metrics of the stability verdict over its passes.
void print_stability_check(console::Output& out, const benchmark::CanonicalRunResult& run,
                           const benchmark::StabilityEvaluation& stability);

/// The heading before the submission's own lines.
void print_submitting_heading(console::Output& out);

/// The heading of the results block.
void print_results_heading(console::Output& out);

/// The result did not reach the service.
void print_not_submitted(console::Output& out);

/// What the end-of-run step knows besides the answer.
struct VerdictContext {
    const benchmark::CanonicalRunResult& run;
    bool had_session = false;                                    ///< the run carried a verified session
    const std::optional<std::string>& verified_disabled_reason;  ///< why verified submission was off
};

/// The accepted answer: validation, how it was stored, eligibility, trust state, class,
/// ranks, and a warning when a GPU was present but not used.
void print_submission_verdict(console::Output& out, const results_service::SubmitResponse& answer,
                              const VerdictContext& context);

/// The results page is opened at `address`.
void print_opening_results_page(console::Output& out, std::string_view address);
/// The results page address was refused for `reason`.
void print_results_page_refused(console::Output& out, std::string_view reason);

/// The exit code of a run whose result was accepted: 3 when the validation status
/// begins with "rejected", 0 when leaderboard-eligible, else 2.
ExitCode submitted_exit_code(const results_service::SubmitResponse& answer);
/// The exit code of a run whose result was not submitted.
inline constexpr ExitCode kNotSubmittedExitCode = ExitCode::not_completed;

/// "[OK] Run completed." between two cyan rules, after an empty line.
void print_run_completed(console::Output& out);

}  // namespace corvalite::workflow
