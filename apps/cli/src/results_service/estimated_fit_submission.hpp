#pragma once
// Sending the instant fit estimate to the results service.

#include "common/error.hpp"
#include "compat/fit_records.hpp"
#include "detect/hardware_info.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/api_client.hpp"
#include "results_service/estimated_fit_payload.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// POSTs the estimated-fit document to <base>/benchmarks/submit once and reads the
/// answer as a plain submission (its links checked against `allowlists`). Prints nothing:
/// the caller shows the answer or the error.
Result<SubmitResponse> submit_estimated_fit(ApiClient& client, const HardwareInfo& hardware,
                                            const QuickFitSummary& quick_fit, const EstimatedFitTerms& terms,
                                            const net::NetworkAllowlists& allowlists);

}  // namespace corvalite::results_service
