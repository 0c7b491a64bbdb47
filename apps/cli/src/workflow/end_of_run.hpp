#pragma once
// The end of every canonical run: summary, score guide and stability check, the
// submission, the results block, the results page opened in the browser, and the exit
// code of the outcome. The caller pauses for Enter and ends the process.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/benchmark_session.hpp"
#include "results_service/benchmark_submission.hpp"

namespace corvalite::workflow {

/// Hands a results page address, already checked, to the browser; not waited for.
using ResultsPageOpener = std::function<void(const std::string& address)>;

/// A finished run as the end-of-run step reads it (borrowed from the benchmark workflow).
struct FinishedRun {
    const HardwareInfo& hardware;
    const benchmark::CanonicalRunResult& run;
    const benchmark::StabilityEvaluation& stability;  ///< the verdict over the run's passes
    std::uint64_t duration_seconds = 0;               ///< the representative pass's scored seconds
    const std::optional<results_service::BenchmarkSession>& session;
    const std::optional<std::string>& verified_disabled_reason;
    bool anonymous = false;
};

/// Prints the results block for a submission's outcome, opens the results page when its
/// address passes the results-URL check (else says why not), prints the closing lines,
/// and returns the exit code: not completed when nothing was submitted, else `submitted_exit_code`.
ExitCode show_submission_outcome(const results_service::SubmissionOutcome& outcome, const FinishedRun& finished,
                                 const net::NetworkAllowlists& allowlists, const ResultsPageOpener& open_results_page,
                                 console::Output& out);

/// The whole end-of-run step for a finished run; returns the exit code.
ExitCode report_and_submit_results(const FinishedRun& finished, const results_service::SubmissionSettings& settings,
                                   const ResultsPageOpener& open_results_page, console::Output& out);

}  // namespace corvalite::workflow
