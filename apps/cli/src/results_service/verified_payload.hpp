#pragma once
// The document of a verified benchmark submission: the session's identity, the machine,
// every measured figure of the run and its capability matrix.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/benchmark_session.hpp"

namespace corvalite::results_service {

/// {benchmark, hardware, metadata, session, system}. `model_sha256` is the normalised digest
/// the caller checked against the session's; `is_public` is false for an anonymous run.
/// Fails only when the run's context sweep cannot be turned into its object.
Result<nlohmann::json> build_verified_payload(const BenchmarkSession& session, const HardwareInfo& hardware,
                                              const benchmark::CanonicalRunResult& run,
                                              std::string_view model_sha256, bool is_public,
                                              const std::optional<std::string>& country_code);

}  // namespace corvalite::results_service
