/*
 * Assembles the real-run submission. It fills a benchmark object with the terms' type and duration
 * and the run's measured figures. submitted_document then adds the hardware and system blocks and
 * the metadata that carries the country.
 */
#include "results_service/real_run_payload.hpp"

#include "common/json_text.hpp"
#include "results_service/payload_blocks.hpp"
#include "results_service/payload_values.hpp"

namespace corvalite::results_service {

nlohmann::json build_real_run_payload(const HardwareInfo& hardware, const benchmark::CanonicalRunResult& run,
                                      const RealRunTerms& terms) {
    nlohmann::json b = nlohmann::json::object();
    b["type"] = terms.benchmark_type;
    b["duration_seconds"] = low_bits_signed32(terms.duration_seconds);
    // The synthetic GPU figures are added before the measured ones; the key order in the sent text
    // is byte order regardless.
    add_synthetic_gpu_figures(b, hardware.gpus);
    // A real run is measured, never estimated.
    b["estimated_prompt_tok_s"] = nullptr;
    b["estimated_gen_tok_s"] = nullptr;
    b["real_model_name"] = run.real_model_name;
    b["real_model_size"] = run.real_model_size;
    b["real_prompt_tok_s"] = json_number(run.real_prompt_tok_s);
    b["real_gen_tok_s"] = json_number(run.real_gen_tok_s);
    // An absent VRAM figure is sent as null, a present one as its low 32 bits read as a signed
    // number.
    b["real_vram_used_mb"] = low_bits_signed32_or_null(run.real_vram_used_mb);
    return submitted_document(hardware, std::move(b), metadata_block(terms.is_public, terms.country_code));
}

}  // namespace corvalite::results_service
