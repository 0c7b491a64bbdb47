/*
 * Builds the analytics payload sent after a verified submission from three sources. The service's
 * answer supplies the id, type, validation and eligibility, the canonical run supplies the
 * profile, quality and scores, and the hardware summary and the optional country code complete it.
 */
#include "results_service/verified_event.hpp"

#include "common/json_text.hpp"
#include "detect/hardware_summary.hpp"

namespace corvalite::results_service {

nlohmann::json run_verified_event_payload(const SubmitResponse& answer, const benchmark::CanonicalRunResult& run,
                                          const HardwareInfo& hardware,
                                          const std::optional<std::string>& country_code) {
    // Optional answer fields and the country code go through json_optional and the three scores
    // through json_number, so each member is always present, even when its value is null.
    return {{"submission_id", answer.submission_id},
            {"benchmark_type", json_optional(answer.benchmark_type)},
            {"validation_status", json_optional(answer.validation_status)},
            {"validation_reason", json_optional(answer.validation_reason)},
            {"is_leaderboard_eligible", json_optional(answer.is_leaderboard_eligible)},
            {"execution_profile", benchmark::execution_profile_text(run.execution_profile)},
            {"run_quality_status", benchmark::run_quality_text(run.run_quality_status)},
            {"run_quality_reason", run.run_quality_reason},
            {"score_decode_tok_s", json_number(run.score_decode_tok_s)},
            {"score_prefill_tok_s", json_number(run.score_prefill_tok_s)},
            {"score_ttft_ms_p50", json_number(run.score_ttft_ms_p50)},
            {"hardware", hardware_summary_json(hardware)},
            {"country_code", json_optional(country_code)}};
}

}  // namespace corvalite::results_service
