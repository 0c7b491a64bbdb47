/*
 * Builds the small analytics object from the first CPU, memory and GPU figures of a record;
 * nlohmann::json keeps its keys sorted, so insertion order does not matter.
 */
#include "detect/hardware_summary.hpp"

#include "common/json_text.hpp"

namespace corvalite {

nlohmann::json hardware_summary_json(const HardwareInfo& record) {
    nlohmann::json summary = nlohmann::json::object();
    summary["cpu_model"] = record.cpu.brand;
    summary["cpu_threads"] = record.cpu.logical_cores;
    // Only the first adapter is reported; with none, both GPU members are null.
    summary["gpu_model"] = record.gpus.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.gpus.front().name);
    summary["vram_gb"] = record.gpus.empty() ? nullptr : json_number(record.gpus.front().vram_gb);
    summary["ram_gb"] = json_number(record.memory.total_gb);
    return summary;
}

}  // namespace corvalite
