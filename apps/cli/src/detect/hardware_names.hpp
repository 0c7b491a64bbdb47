#pragma once
// Spellings of the hardware record's enumerations: variant names (JSON, submissions)
// and display names (console and reports).

#include <string_view>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// "Nvidia", "Amd", "Intel", "Apple", "Unknown": the JSON and wire spelling.
std::string_view gpu_vendor_variant_name(GpuVendor vendor);
/// "NVIDIA", "AMD", "Intel", "Apple", "Unknown": the spelling shown to people.
std::string_view gpu_vendor_display_name(GpuVendor vendor);

/// "Ssd", "Hdd", "Nvme", "Unknown": the JSON spelling.
std::string_view storage_type_variant_name(StorageType type);
/// "SSD", "HDD", "NVMe", "Unknown": the spelling shown to people.
std::string_view storage_type_display_name(StorageType type);

/// "High", "Medium", "Low": both the JSON spelling and the report text.
std::string_view confidence_level_fmt(ConfidenceLevel level);

}  // namespace corvalite
