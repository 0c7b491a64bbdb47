#pragma once
// The pieces every submitted document shares: the machine's `hardware` and `system`
// objects, the `metadata` object and the two synthetic GPU figures of `benchmark`.
// Documents are nlohmann::json objects, whose keys are kept in byte order at every level.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "detect/hardware_info.hpp"
#include "results_service/memory_profile.hpp"

namespace corvalite::results_service {

/// The largest `total_gb` of the disks (a NaN size is passed over); nullopt without a disk.
std::optional<double> largest_storage_gb(const std::vector<StorageDevice>& storage);

/// cpu_model, cpu_threads, effective_model_memory_gb, gpu_model, gpu_vendor,
/// is_unified_memory, memory_architecture, ram_gb, storage_gb, unified_memory_total_gb,
/// vram_gb; the GPU members are null without a GPU.
nlohmann::json hardware_block(const HardwareInfo& hardware, const MemoryProfile& memory);

/// driver_version (of the first GPU), os_name, os_version.
nlohmann::json system_block(const HardwareInfo& hardware);

/// client_version and is_public: the metadata of a document that names no country.
nlohmann::json metadata_block(bool is_public);

/// client_version, country_code (null when none was found), is_public.
nlohmann::json metadata_block(bool is_public, const std::optional<std::string>& country_code);

/// A submitted document around its `benchmark` and `metadata` objects: {benchmark,
/// hardware, metadata, system}, the machine described by the blocks above.
nlohmann::json submitted_document(const HardwareInfo& hardware, nlohmann::json benchmark, nlohmann::json metadata);

/// Adds synthetic_compute_gflops and synthetic_memory_bw_gbps of the first GPU to a
/// document's `benchmark` object (null when the tables know no figure).
void add_synthetic_gpu_figures(nlohmann::json& benchmark, const std::vector<GpuInfo>& gpus);

}  // namespace corvalite::results_service
