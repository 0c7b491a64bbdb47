#include "benchmark/stability_probe_artifact.hpp"

#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include "benchmark/canonical_profile.hpp"
#include "common/replace_file.hpp"

namespace corvalite::benchmark {
namespace {

std::tm utc_fields(UtcTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::floor<std::chrono::seconds>(time));
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields;
}

std::string strftime_text(const std::tm& fields, const char* format) {
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &fields);
    return std::string(buf, n);
}

}  // namespace

std::string rfc3339_utc(UtcTime time) {
    std::string text = strftime_text(utc_fields(time), "%Y-%m-%dT%H:%M:%S");
    const auto whole = std::chrono::floor<std::chrono::seconds>(time);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(time - whole).count();
    if (nanos != 0) {
        if (nanos % 1000000 == 0) {
            text += fmt::format(".{:03}", nanos / 1000000);
        } else if (nanos % 1000 == 0) {
            text += fmt::format(".{:06}", nanos / 1000);
        } else {
            text += fmt::format(".{:09}", nanos);
        }
    }
    return text + "+00:00";
}

std::string stability_probe_file_name(UtcTime time) {
    return "stability-probe-" + strftime_text(utc_fields(time), "%Y-%m-%dT%H-%M-%SZ") + ".json";
}

std::filesystem::path stability_probe_path(const std::filesystem::path& artifact_base, UtcTime time) {
    return artifact_base / "tests" / "fixtures" / "stability" / stability_probe_file_name(time);
}

nlohmann::ordered_json stability_evaluation_json(const StabilityEvaluation& e) {
    nlohmann::ordered_json j;
    j["decode_range_pct"] = e.decode_range_pct;
    j["prefill_range_pct"] = e.prefill_range_pct;
    j["ttft_range_pct"] = e.ttft_range_pct;
    j["decode_cv_pct"] = e.decode_cv_pct;
    j["prefill_cv_pct"] = e.prefill_cv_pct;
    j["ttft_cv_pct"] = e.ttft_cv_pct;
    j["selected_pass_index"] = e.selected_pass_index;
    j["run_quality_status"] = e.run_quality_status;
    j["run_quality_reason"] = e.run_quality_reason;
    j["failed_metrics"] = nlohmann::ordered_json::array();
    for (const std::string& m : e.failed_metrics) j["failed_metrics"].push_back(m);
    j["retry_guidance"] = e.retry_guidance;
    return j;
}

nlohmann::ordered_json pass_timing_json(const PassTiming& t) {
    nlohmann::ordered_json j;
    j["pass_index"] = t.pass_index;
    j["decode_tok_s"] = t.decode_tok_s;
    j["prefill_tok_s"] = t.prefill_tok_s;
    j["ttft_ms_p50"] = t.ttft_ms_p50;
    j["total_time_s"] = t.total_time_s;
    return j;
}

nlohmann::ordered_json stability_probe_document(const std::string& recorded_at_utc,
                                                const CanonicalRunResult& r, std::uint64_t probe_runs,
                                                const std::vector<PassTiming>& timings,
                                                const StabilityEvaluation& evaluation) {
    nlohmann::ordered_json j;
    j["recorded_at_utc"] = recorded_at_utc;
    j["benchmark_profile_id"] = r.benchmark_profile_id;
    j["methodology_version"] = r.methodology_version;
    j["decode_target_tokens"] = kDecodeTarget;
    j["probe_runs"] = probe_runs;
    j["backend_kind"] = r.backend_kind;
    j["n_gpu_layers"] = r.n_gpu_layers;
    j["execution_profile"] = r.execution_profile;
    j["gpu_physical_detected"] = r.gpu_physical_detected;
    j["gpu_acceleration_active"] = r.gpu_acceleration_active;
    j["run_flags"] = nlohmann::ordered_json::array();
    for (const std::string& f : r.run_flags) j["run_flags"].push_back(f);
    j["pass_timings"] = nlohmann::ordered_json::array();
    for (const PassTiming& t : timings) j["pass_timings"].push_back(pass_timing_json(t));
    j["evaluation"] = stability_evaluation_json(evaluation);
    return j;
}

Status create_stability_probe_folder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Error(ec.message());
    return {};
}

Status write_stability_probe_file(const std::filesystem::path& path, const std::string& text) {
    return replace_file_contents(path, text);
}

}  // namespace corvalite::benchmark
