#pragma once
// Sending a finished run as a real run: the machine and the run's headline figures,
// which the service stores without leaderboard ranking.

#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/api_client.hpp"
#include "results_service/real_run_payload.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// Where a submission goes (borrowed): the client of the chosen base address, the
/// allowlists the links of its answer are checked against, and the output for its lines.
struct SubmissionChannel {
    ApiClient& client;
    const net::NetworkAllowlists& allowlists;
    console::Output& out;
};

/// Builds the real-run document, prints the dimmed "Sending Corvalite benchmark data..."
/// line, POSTs the document once to <base>/benchmarks/submit and reads the answer as a
/// plain submission answer (links checked against the channel's allowlists). Prints
/// nothing else.
Result<SubmitResponse> submit_benchmark(const SubmissionChannel& channel, const HardwareInfo& hardware,
                                        const benchmark::CanonicalRunResult& run, const RealRunTerms& terms);

}  // namespace corvalite::results_service
