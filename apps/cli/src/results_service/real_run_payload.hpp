#pragma once
// The document of a real-run submission: the machine and the run's headline figures,
// stored by the service without leaderboard ranking.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// What the real-run document says besides the run's figures.
struct RealRunTerms {
    std::string benchmark_type;          ///< sent unchanged ("quick" at the end of a canonical run)
    std::uint64_t duration_seconds = 0;  ///< the run's measured time in whole seconds
    bool is_public = true;               ///< false for an anonymous run
    std::optional<std::string> country_code;

    friend bool operator==(const RealRunTerms&, const RealRunTerms&) = default;
};

/// {benchmark, hardware, metadata, system}. `benchmark_type` is sent unchanged and
/// `duration_seconds` as its low 32 bits read as a signed number.
nlohmann::json build_real_run_payload(const HardwareInfo& hardware, const benchmark::CanonicalRunResult& run,
                                      const RealRunTerms& terms);

}  // namespace corvalite::results_service
