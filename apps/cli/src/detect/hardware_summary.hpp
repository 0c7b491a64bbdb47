#pragma once
// The compact hardware object carried by analytics events.

#include <nlohmann/json.hpp>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// {cpu_model, cpu_threads, gpu_model, ram_gb, vram_gb} (keys in byte order); the GPU
/// members and any non-finite figure are null.
nlohmann::json hardware_summary_json(const HardwareInfo& record);

}  // namespace corvalite
