#pragma once
// The results-service address of a canonical run and its verified session: both
// addresses are health-checked, the session is requested from the chosen one, and a
// session that names the model's digest replaces the profile's model.

#include <optional>
#include <string>

#include "benchmark/canonical_profile.hpp"
#include "common/error.hpp"
#include "console/output.hpp"
#include "results_service/api_bases.hpp"
#include "results_service/benchmark_session.hpp"

namespace corvalite::workflow {

/// The profile the passes run and what the end-of-run step submits with.
struct VerificationSetup {
    benchmark::CanonicalProfile profile;
    std::optional<results_service::BenchmarkSession> session;
    std::optional<std::string> verified_disabled_reason;  ///< why verified submission is off, when it is
};

/// Reports the outcome of a session start and settles the run's profile: a failed start
/// or a session without a model digest disables verified submission; a session with a
/// digest gives the profile its model. `prompt_pack_hash` is the run's own, compared
/// byte for byte with the session's (a mismatch only warns).
VerificationSetup settle_session(Result<results_service::BenchmarkSession> started, benchmark::CanonicalProfile profile,
                                 const std::string& prompt_pack_hash, console::Output& out);

/// Chooses the base with both health-checked (results_service::resolve_api_base_checking_both),
/// says so when it is the backup, and starts the session there for the built-in profile's
/// prompt pack. Results-service trouble never ends the run.
VerificationSetup set_up_verification(const results_service::ApiBases& bases, console::Output& out);

}  // namespace corvalite::workflow
