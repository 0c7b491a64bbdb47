/*
 * Builds the three analytics payloads of a fit run, each carrying the same hardware summary.
 * nlohmann::json objects keep their keys sorted, so the order written here does not change the
 * output.
 */
#include "compat/fit_events.hpp"

#include "common/json_text.hpp"
#include "detect/hardware_summary.hpp"

namespace corvalite {

nlohmann::json fit_started_payload(std::string_view capability, std::uint64_t top, bool submit, bool anonymous,
                                   const HardwareInfo& hardware) {
    // top is the raw command-line value, before clamp_fit_top.
    return {{"anonymous", anonymous},
            {"capability", capability},
            {"hardware", hardware_summary_json(hardware)},
            {"submit", submit},
            {"top", top}};
}

nlohmann::json fit_completed_payload(const FitResult& result, const HardwareInfo& hardware) {
    // Speeds pass through json_number so that a non-finite value becomes null. top_returned is the
    // listed count, which can fall below top_requested when fewer entries exist.
    return {{"bottleneck", result.summary.bottleneck},
            {"capability", result.summary.capability},
            {"catalog_source", result.catalog_source},
            {"catalog_version", result.summary.catalog_version},
            {"estimated_gen_tok_s", json_number(result.speeds.generation)},
            {"estimated_prompt_tok_s", json_number(result.speeds.prompt)},
            {"hardware", hardware_summary_json(hardware)},
            {"top_requested", result.top_requested},
            {"top_returned", result.summary.top_models.size()}};
}

nlohmann::json fit_submitted_payload(const FitSubmitted& submitted, std::string_view capability, bool anonymous,
                                     const HardwareInfo& hardware) {
    // Carries the three submission fields from FitSubmitted; the other events have no such fields.
    return {{"anonymous", anonymous},
            {"capability", capability},
            {"hardware", hardware_summary_json(hardware)},
            {"share_url", submitted.share_url},
            {"submission_id", submitted.submission_id},
            {"view_url", submitted.view_url}};
}

}  // namespace corvalite
