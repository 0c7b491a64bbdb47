#pragma once
// Submitting a finished canonical run: choose the service's base address, check that it
// is up, then submit the run as a verified benchmark inside its session or, when there
// is no session or that fails, as a real run so that the result is not lost.

#include <cstdint>
#include <optional>
#include <string>

#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/api_bases.hpp"
#include "results_service/benchmark_session.hpp"
#include "results_service/locale_environment.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// How a run's submission ended: nothing submitted (the service was down or every
/// attempt failed; the reason was printed), or the answer of the one that succeeded.
struct SubmissionOutcome {
    /// The accepted answer, verified or real-run; none when nothing was submitted.
    std::optional<SubmitResponse> response;

    bool submitted() const { return response.has_value(); }
    friend bool operator==(const SubmissionOutcome&, const SubmissionOutcome&) = default;
};

/// The settings the submission takes: the two base addresses (already passed by the
/// network policy), the allowlists for the returned links and the locale variables the
/// country code is read from.
struct SubmissionSettings {
    ApiBases api_bases;
    net::NetworkAllowlists allowlists;
    LocaleEnvironment locale;

    friend bool operator==(const SubmissionSettings&, const SubmissionSettings&) = default;
};

/// What the run says of itself besides its record.
struct RunSubmissionTerms {
    std::uint64_t duration_seconds = 0;  ///< the representative pass's time, whole seconds
    bool anonymous = false;              ///< an anonymous run is submitted as not public
};

/// A finished run as it is submitted (borrowed from the caller).
struct RunSubmission {
    const HardwareInfo& hardware;
    const benchmark::CanonicalRunResult& run;
    const std::optional<BenchmarkSession>& session;  ///< none: the run goes as a real run only
    RunSubmissionTerms terms;
};

/// The normalised model digest that both the session and the run name, or the failure
/// of the verified path: the session names none, either digest is malformed (the error
/// names it "session.model_sha256" or "benchmark.model_sha256"), or the two differ.
Result<std::string> verified_model_digest(const BenchmarkSession& session, const benchmark::CanonicalRunResult& run);

/// Picks the base address (primary, or the backup when only that is healthy), checks its
/// health and submits: verified when a session is given and its checks pass, followed by
/// the `run_verified_completed` event (whose failure is ignored); otherwise, or when the
/// verified submission fails, as a "quick" real run. Every line goes to standard output;
/// texts from the service are printed without their control characters. The challenge
/// token is sent only inside the verified document.
SubmissionOutcome submit_benchmark_result(const RunSubmission& submission, const SubmissionSettings& settings,
                                          console::Output& out);

}  // namespace corvalite::results_service
