#pragma once
// The submit command's choice of base address: the first of its candidates that passes
// the health check.

#include <cstddef>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "console/output.hpp"
#include "results_service/api_client.hpp"

namespace corvalite::results_service {

/// The candidate that passed, with the client that checked it.
struct HealthyEndpoint {
    ApiClient client;
    std::size_t index = 0;  ///< its place in the candidate list; 0 is the first choice
};

/// Checks the candidates one after another and stops at the first healthy one. When none
/// is, the error names the last failure ("<base> failed: <reason>" or "<base> returned
/// unhealthy status"), or "unknown connectivity error" when there was no candidate.
Result<HealthyEndpoint> first_healthy_endpoint(const std::vector<std::string>& candidates, console::Output& out);

}  // namespace corvalite::results_service
