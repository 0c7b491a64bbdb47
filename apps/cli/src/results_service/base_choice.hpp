#pragma once
// Which base address of the results service a command talks to. Three callers choose
// by health check, each by its own rule, kept side by side here so that they differ
// only where they mean to.

#include <cstddef>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "console/output.hpp"
#include "results_service/api_bases.hpp"
#include "results_service/api_client.hpp"

namespace corvalite::results_service {

/// The base address that requests go to, and whether it is the backup.
struct ApiBaseChoice {
    std::string base_url;
    bool used_backup = false;

    friend bool operator==(const ApiBaseChoice&, const ApiBaseChoice&) = default;
};

/// The candidate that passed, with the client that checked it.
struct HealthyEndpoint {
    ApiClient client;
    std::size_t index = 0;  ///< its place in the candidate list; 0 is the first choice
};

// fit and a run's submission: the caller checks or sends right after, so the primary may stay when both are down.
/// The primary base address when it is healthy; else the backup when that is healthy
/// (checked only then); else the primary. Health errors count as not healthy; nothing is
/// printed but the client fallback warning.
ApiBaseChoice resolve_api_base(const ApiBases& bases, console::Output& out);

// The run's session: its preflight health-checks both addresses before the passes, so the backup is always asked.
/// The choice of resolve_api_base, but the backup is health-checked after the primary
/// even when the primary is healthy. Health errors count as not healthy; nothing is
/// printed but the client fallback warning.
ApiBaseChoice resolve_api_base_checking_both(const ApiBases& bases, console::Output& out);

// submit: with no healthy candidate there is nothing to send to, so it fails (naming why) instead of keeping one.
/// Checks the candidates (the --api-url address alone, or the primary then the backup)
/// one after another and stops at the first healthy one, whose client it keeps. When
/// none is, the error names the last failure ("<base> failed: <reason>" or "<base>
/// returned unhealthy status"), or "unknown connectivity error" when there was no candidate.
Result<HealthyEndpoint> first_healthy_endpoint(const std::vector<std::string>& candidates, console::Output& out);

}  // namespace corvalite::results_service
