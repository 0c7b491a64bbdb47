#pragma once
// Sending a finished run as a real run: the machine and the run's headline figures,
// which the service stores without leaderboard ranking.

#include <cstdint>
#include <optional>
#include <string>

#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/api_client.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/submit_response.hpp"

namespace corvalite::results_service {

/// What the real-run document says besides the run's figures.
struct RealRunTerms {
    std::string benchmark_type;           ///< sent unchanged ("quick" at the end of a canonical run)
    std::uint64_t duration_seconds = 0;   ///< the run's measured time in whole seconds
    bool is_public = true;                ///< false for an anonymous run
    std::optional<std::string> country_code;

    friend bool operator==(const RealRunTerms&, const RealRunTerms&) = default;
};

/// Builds the real-run document, prints the dimmed "Sending Corvalite benchmark data..."
/// line, POSTs the document once to <base>/benchmarks/submit and reads the answer as a
/// plain submission answer (links checked against `allowlists`). Prints nothing else.
Result<SubmitResponse> submit_benchmark(ApiClient& client, const HardwareInfo& hardware,
                                        const benchmark::CanonicalRunResult& run, const RealRunTerms& terms,
                                        const net::NetworkAllowlists& allowlists, console::Output& out);

}  // namespace corvalite::results_service
