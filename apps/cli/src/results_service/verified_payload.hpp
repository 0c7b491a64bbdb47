#pragma once
// The document of a verified benchmark submission: the session's identity, the machine,
// every measured figure of the run and its capability matrix.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/benchmark_session.hpp"

namespace corvalite::results_service {

/// What the verified document says besides the session, the machine and the run.
struct VerifiedRunTerms {
    std::string model_sha256;  ///< the normalised digest the caller checked against the session's
    bool is_public = true;     ///< false for an anonymous run
    std::optional<std::string> country_code;

    friend bool operator==(const VerifiedRunTerms&, const VerifiedRunTerms&) = default;
};

/// {benchmark, hardware, metadata, session, system}. Fails only when the run's context
/// sweep cannot be turned into its object.
Result<nlohmann::json> build_verified_payload(const BenchmarkSession& session, const HardwareInfo& hardware,
                                              const benchmark::CanonicalRunResult& run, const VerifiedRunTerms& terms);

}  // namespace corvalite::results_service
