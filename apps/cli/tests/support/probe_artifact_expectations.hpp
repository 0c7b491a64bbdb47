#pragma once
// What the stability probe leaves behind, as the pass loop's unit tests and the probe's
// black-box test both expect it: where the artifact lies, its name and its members.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvalite::testing {

/// The files in <artifact base>/tests/fixtures/stability; empty when the folder is missing.
std::vector<std::filesystem::path> probe_artifacts(const std::filesystem::path& artifact_base);

/// The member names of a JSON object, in document order.
std::vector<std::string> member_names(const nlohmann::ordered_json& object);

/// The artifact's top-level members, in written order.
inline const std::vector<std::string> kProbeDocumentMembers = {"recorded_at_utc",
                                                               "benchmark_profile_id",
                                                               "methodology_version",
                                                               "decode_target_tokens",
                                                               "probe_runs",
                                                               "backend_kind",
                                                               "n_gpu_layers",
                                                               "execution_profile",
                                                               "gpu_physical_detected",
                                                               "gpu_acceleration_active",
                                                               "run_flags",
                                                               "pass_timings",
                                                               "evaluation"};

/// The artifact's file name: the UTC time of the probe, to the second.
inline constexpr const char* kProbeFileNamePattern = R"(stability-probe-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ\.json)";

/// "recorded_at_utc": RFC 3339 in UTC, with a fraction of 3, 6 or 9 digits when there is one.
inline constexpr const char* kRecordedAtPattern = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)";

}  // namespace corvalite::testing
