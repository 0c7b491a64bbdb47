#pragma once
// The stability probe's JSON artifact: where it goes, what it holds and how it is
// written. It records the probe passes and their verdict for later comparison.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/error.hpp"

namespace corvalite::benchmark {

using UtcTime = std::chrono::system_clock::time_point;

/// "stability-probe-%Y-%m-%dT%H-%M-%SZ.json" of a UTC time.
std::string stability_probe_file_name(UtcTime time);

/// <base>/tests/fixtures/stability/<file name of `time`>.
std::filesystem::path stability_probe_path(const std::filesystem::path& artifact_base, UtcTime time);

/// The artifact document: the representative pass's identity, the probe's pass count,
/// every pass's timing and the verdict.
nlohmann::ordered_json stability_probe_document(const std::string& recorded_at_utc,
                                                const CanonicalRunResult& representative, std::uint64_t probe_runs,
                                                const std::vector<PassTiming>& timings,
                                                const StabilityEvaluation& evaluation);

/// Creates the folder of an artifact path and its missing parents; a failure carries only
/// the system's message.
Status create_stability_probe_folder(const std::filesystem::path& path);

/// Writes `text` to the path, replacing a file of that name (readers never see half of
/// it); a failure carries only the system's message.
Status write_stability_probe_file(const std::filesystem::path& path, const std::string& text);

}  // namespace corvalite::benchmark
