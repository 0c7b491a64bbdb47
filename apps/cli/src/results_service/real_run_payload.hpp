#pragma once
// The document of a real-run submission: the machine and the run's headline figures,
// stored by the service without leaderboard ranking.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// {benchmark, hardware, metadata, system}. `benchmark_type` is sent unchanged and
/// `duration_seconds` as its low 32 bits read as a signed number; `is_public` is false for
/// an anonymous run.
nlohmann::json build_real_run_payload(const HardwareInfo& hardware, const benchmark::CanonicalRunResult& run,
                                      std::string_view benchmark_type, std::uint64_t duration_seconds,
                                      bool is_public, const std::optional<std::string>& country_code);

}  // namespace corvalite::results_service
