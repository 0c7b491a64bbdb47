#include "detect/hardware_summary.hpp"

#include <cmath>

namespace corvalite {
namespace {

nlohmann::json finite_or_null(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace

nlohmann::json hardware_summary_json(const HardwareInfo& record) {
    nlohmann::json summary = nlohmann::json::object();
    summary["cpu_model"] = record.cpu.brand;
    summary["cpu_threads"] = record.cpu.logical_cores;
    summary["gpu_model"] = record.gpus.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.gpus.front().name);
    summary["vram_gb"] = record.gpus.empty() ? nlohmann::json(nullptr) : finite_or_null(record.gpus.front().vram_gb);
    summary["ram_gb"] = finite_or_null(record.memory.total_gb);
    return summary;
}

}  // namespace corvalite
