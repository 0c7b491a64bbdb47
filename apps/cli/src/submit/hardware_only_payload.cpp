/*
 * Builds a submission document for hardware alone. It holds a benchmark object of type
 * hardware-only with zero duration and the synthetic GPU figures, plus hardware, metadata and
 * system blocks, and the hardware block is given the classified memory architecture.
 */
#include "submit/hardware_only_payload.hpp"

#include "submit/memory_profile.hpp"
#include "submit/payload_blocks.hpp"

namespace corvalite::submit {

nlohmann::json build_hardware_only_payload(const HardwareInfo& hardware, bool is_public) {
    nlohmann::json benchmark = nlohmann::json::object();
    benchmark["type"] = "hardware-only";
    benchmark["duration_seconds"] = 0;
    add_synthetic_gpu_figures(benchmark, hardware.gpus);

    const MemoryProfile memory = classify_memory_architecture(hardware);
    return {{"benchmark", std::move(benchmark)},
            {"hardware", hardware_block(hardware, memory)},
            {"metadata", metadata_block(is_public)},
            {"system", system_block(hardware)}};
}

}  // namespace corvalite::submit
