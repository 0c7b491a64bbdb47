/*
 * Builds the estimated-fit document: the `benchmark` object is filled here and then wrapped with
 * the shared hardware, metadata and system blocks by `submitted_document`. The same blocks are
 * used by the hardware-only document.
 */
#include "results_service/estimated_fit_payload.hpp"

#include "common/json_text.hpp"
#include "results_service/payload_blocks.hpp"

namespace corvalite::results_service {
namespace {

// The confidence enum is turned into its text form; the top models go through the shared fit
// serialiser.
nlohmann::json quick_fit_object(const QuickFitSummary& summary) {
    return {{"version", summary.version},
            {"capability", summary.capability},
            {"top_models", model_fits_to_json(summary.top_models)},
            {"bottleneck", summary.bottleneck},
            {"confidence", fit_confidence_text(summary.confidence)},
            {"catalog_version", summary.catalog_version}};
}

}  // namespace

nlohmann::json build_estimated_fit_payload(const HardwareInfo& hardware, const QuickFitSummary& quick_fit,
                                           const EstimatedFitTerms& terms) {
    nlohmann::json b = nlohmann::json::object();
    b["type"] = "estimated_fit_v1";
    // The duration is 0 because no model was run to measure anything.
    b["duration_seconds"] = 0;
    add_synthetic_gpu_figures(b, hardware.gpus);
    // `json_number` turns a non-finite estimate into null, so an infinite or NaN speed does not
    // break the JSON.
    b["estimated_prompt_tok_s"] = json_number(terms.estimated_prompt_tok_s);
    b["estimated_gen_tok_s"] = json_number(terms.estimated_gen_tok_s);
    b["quick_fit"] = quick_fit_object(quick_fit);
    // Only the metadata carries the public flag and the country code; the hardware goes into the
    // shared blocks.
    return submitted_document(hardware, std::move(b), metadata_block(terms.is_public, terms.country_code));
}

}  // namespace corvalite::results_service
