#pragma once
// Sending the instant fit estimate to the results service.

#include <optional>
#include <string>

#include "common/error.hpp"
#include "compat/fit_records.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/api_client.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// POSTs the estimated-fit document to <base>/benchmarks/submit once and reads the
/// answer as a plain submission (its links checked against `allowlists`). Prints nothing:
/// the caller shows the answer or the error.
Result<SubmitResponse> submit_estimated_fit(ApiClient& client, const HardwareInfo& hardware,
                                            const QuickFitSummary& quick_fit, double estimated_prompt_tok_s,
                                            double estimated_gen_tok_s, bool is_public,
                                            const std::optional<std::string>& country_code,
                                            const net::NetworkAllowlists& allowlists);

}  // namespace corvalite::results_service
