/*
 * Serialises verdicts into a JSON array with one object per ModelFit in list order. Enums appear
 * as their texts, and the memory and speed figures go through json_number so non-finite values
 * become null.
 */
#include "compat/fit_records.hpp"

#include "common/json_text.hpp"

namespace corvalite {

nlohmann::json model_fits_to_json(const std::vector<ModelFit>& fits) {
    nlohmann::json list = nlohmann::json::array();
    for (const ModelFit& fit : fits) {
        list.push_back({
            {"capability", fit.capability},
            {"model_id", fit.model_id},
            {"display_name", fit.display_name},
            {"quant", fit.quant},
            {"min_vram_gb", json_number(fit.min_vram_gb)},
            {"min_ram_gb", json_number(fit.min_ram_gb)},
            {"estimated_decode_tok_s", json_number(fit.estimated_decode_tok_s)},
            {"status", fit_status_text(fit.status)},
            {"confidence", fit_confidence_text(fit.confidence)},
            {"why", fit.why},
        });
    }
    return list;
}

}  // namespace corvalite
