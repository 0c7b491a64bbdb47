/*
 * Builds the JSON objects a submitted document is made of and assembles them. submitted_document
 * wraps a caller's benchmark and metadata objects with hardware and system blocks, both built from
 * the same HardwareInfo. The hardware block also uses the memory profile derived from it. Both
 * blocks describe only the first GPU.
 */
#include "results_service/payload_blocks.hpp"

#include <cmath>

#include "common/json_text.hpp"
#include "detect/gpu_synthetic_metrics.hpp"
#include "detect/hardware_names.hpp"
#include "results_service/client_version.hpp"
#include "results_service/payload_values.hpp"

namespace corvalite::results_service {

std::optional<double> largest_storage_gb(const std::vector<StorageDevice>& storage) {
    if (storage.empty()) return std::nullopt;
    // Starting from the first size rather than 0 means fmax, which drops a NaN operand, yields NaN
    // only when every disk's size is NaN.
    double largest = storage.front().total_gb;
    for (const StorageDevice& device : storage) largest = std::fmax(largest, device.total_gb);
    return largest;
}

nlohmann::json hardware_block(const HardwareInfo& hardware, const MemoryProfile& memory) {
    const GpuInfo* gpu = hardware.gpus.empty() ? nullptr : &hardware.gpus.front();
    nlohmann::json block = nlohmann::json::object();
    block["cpu_model"] = hardware.cpu.brand;
    // The thread count is narrowed to its low 32 bits as a signed value, the width the service
    // reads.
    block["cpu_threads"] = low_bits_signed32(hardware.cpu.logical_cores);
    block["effective_model_memory_gb"] = json_number(memory.effective_model_memory_gb);
    block["gpu_model"] = gpu ? nlohmann::json(gpu->name) : nlohmann::json(nullptr);
    block["gpu_vendor"] = gpu ? nlohmann::json(gpu_vendor_variant_name(gpu->vendor)) : nlohmann::json(nullptr);
    block["is_unified_memory"] = memory.is_unified_memory;
    block["memory_architecture"] = memory_architecture_text(memory.memory_architecture);
    block["ram_gb"] = json_number(hardware.memory.total_gb);
    block["storage_gb"] = json_optional(largest_storage_gb(hardware.storage), json_number);
    block["unified_memory_total_gb"] = json_optional(memory.unified_memory_total_gb, json_number);
    block["vram_gb"] = gpu ? json_number(gpu->vram_gb) : nullptr;
    return block;
}

nlohmann::json system_block(const HardwareInfo& hardware) {
    nlohmann::json block = nlohmann::json::object();
    // Null when there is no GPU, and also when the first GPU has no driver version.
    block["driver_version"] = hardware.gpus.empty() ? nullptr : json_optional(hardware.gpus.front().driver_version);
    block["os_name"] = hardware.system.os_name;
    block["os_version"] = hardware.system.os_version;
    return block;
}

nlohmann::json metadata_block(bool is_public) {
    nlohmann::json block = nlohmann::json::object();
    block["client_version"] = kClientVersion;
    block["is_public"] = is_public;
    return block;
}

nlohmann::json metadata_block(bool is_public, const std::optional<std::string>& country_code) {
    // The country overload extends the plain metadata block, so both carry client_version and
    // is_public.
    nlohmann::json block = metadata_block(is_public);
    block["country_code"] = json_optional(country_code);
    return block;
}

nlohmann::json submitted_document(const HardwareInfo& hardware, nlohmann::json benchmark, nlohmann::json metadata) {
    // The memory profile is derived here from the same hardware, so callers cannot pass a
    // mismatched one.
    return {{"benchmark", std::move(benchmark)},
            {"hardware", hardware_block(hardware, classify_memory_architecture(hardware))},
            {"metadata", std::move(metadata)},
            {"system", system_block(hardware)}};
}

void add_synthetic_gpu_figures(nlohmann::json& benchmark, const std::vector<GpuInfo>& gpus) {
    // Both figures come from one metrics call; a figure the tables lack becomes null.
    const GpuSyntheticMetrics metrics = gpu_synthetic_metrics(gpus);
    benchmark["synthetic_compute_gflops"] = json_optional(metrics.compute_gflops, json_number);
    benchmark["synthetic_memory_bw_gbps"] = json_optional(metrics.memory_bandwidth_gbps, json_number);
}

}  // namespace corvalite::results_service
