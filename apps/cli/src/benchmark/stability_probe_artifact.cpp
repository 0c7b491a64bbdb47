/*
 * Names, assembles and writes the stability probe's JSON artifact. The file name comes from the
 * UTC calendar fields of a time. The document is built by serializing the representative pass once
 * with the run-record `to_json` and copying chosen members out of it by key, between fields that
 * only the probe knows. Writing goes through `replace_file_contents`, and the folder is created by
 * its own call.
 */
#include "benchmark/stability_probe_artifact.hpp"

#include <system_error>

#include <fmt/format.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/run_records_json.hpp"
#include "common/json_text.hpp"
#include "common/replace_file.hpp"
#include "common/rfc3339.hpp"

namespace corvalite::benchmark {

// Every field is zero-padded to a fixed width, so file names sort in time order. The time part
// uses hyphens between hour, minute and second.
std::string stability_probe_file_name(UtcTime time) {
    const CalendarTime t = utc_calendar_time(time);
    return fmt::format("stability-probe-{:04}-{:02}-{:02}T{:02}-{:02}-{:02}Z.json", t.year, t.month, t.day, t.hour,
                       t.minute, t.second);
}

std::filesystem::path stability_probe_path(const std::filesystem::path& artifact_base, UtcTime time) {
    return artifact_base / "tests" / "fixtures" / "stability" / stability_probe_file_name(time);
}

nlohmann::ordered_json stability_probe_document(const std::string& recorded_at_utc, const CanonicalRunResult& r,
                                                std::uint64_t probe_runs, const std::vector<PassTiming>& timings,
                                                const StabilityEvaluation& evaluation) {
    // Serializing once lets the following steps copy members by the key names of the
    // `CanonicalRunResult` JSON form; those names must match the ones written there.
    const nlohmann::ordered_json run = r;
    nlohmann::ordered_json j{{"recorded_at_utc", recorded_at_utc}};
    j.update(json_members(run, {"benchmark_profile_id", "methodology_version"}));
    // Because keys are inserted in sequence, the artifact's field order is: time, profile
    // identity, decode target, probe run count, execution fields, then timings and evaluation.
    j["decode_target_tokens"] = kDecodeTarget;
    j["probe_runs"] = probe_runs;
    j.update(json_members(run, {"backend_kind", "n_gpu_layers", "execution_profile", "gpu_physical_detected",
                                "gpu_acceleration_active", "run_flags"}));
    j["pass_timings"] = timings;
    j["evaluation"] = evaluation;
    return j;
}

Status create_stability_probe_folder(const std::filesystem::path& path) {
    std::error_code ec;
    // Only the parent folder is created, since `path` names the artifact file itself.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Error(ec.message());
    return {};
}

Status write_stability_probe_file(const std::filesystem::path& path, const std::string& text) {
    return replace_file_contents(path, text);
}

}  // namespace corvalite::benchmark
