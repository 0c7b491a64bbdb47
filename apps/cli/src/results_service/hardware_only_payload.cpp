/*
 * Fills a measurement-free `benchmark` object and wraps it in the shared document blocks, passing
 * no country code.
 */
#include "results_service/hardware_only_payload.hpp"

#include "results_service/payload_blocks.hpp"

namespace corvalite::results_service {

nlohmann::json build_hardware_only_payload(const HardwareInfo& hardware, bool is_public) {
    nlohmann::json benchmark = nlohmann::json::object();
    // The duration is 0 because nothing was run.
    benchmark["type"] = "hardware-only";
    benchmark["duration_seconds"] = 0;
    add_synthetic_gpu_figures(benchmark, hardware.gpus);
    return submitted_document(hardware, std::move(benchmark), metadata_block(is_public));
}

}  // namespace corvalite::results_service
