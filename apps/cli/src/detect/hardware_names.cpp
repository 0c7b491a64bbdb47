/*
 * Maps each record enumeration to one of two spellings: the variant name that matches the
 * enumerator, used for JSON, and the display name for people. Each switch lists every enumerator
 * and falls through to one return after it, so any value outside the listed ones also gets the
 * fallback.
 */
#include "detect/hardware_names.hpp"

namespace corvalite {

std::string_view gpu_vendor_variant_name(GpuVendor vendor) {
    // Only Nvidia and Amd spell differently from their display names.
    switch (vendor) {
        case GpuVendor::Nvidia: return "Nvidia";
        case GpuVendor::Amd: return "Amd";
        case GpuVendor::Intel: return "Intel";
        case GpuVendor::Apple: return "Apple";
        case GpuVendor::Unknown: break;
    }
    // Reached for Unknown and for any value no case covers.
    return "Unknown";
}

std::string_view gpu_vendor_display_name(GpuVendor vendor) {
    switch (vendor) {
        case GpuVendor::Nvidia: return "NVIDIA";
        case GpuVendor::Amd: return "AMD";
        case GpuVendor::Intel: return "Intel";
        case GpuVendor::Apple: return "Apple";
        case GpuVendor::Unknown: break;
    }
    return "Unknown";
}

std::string_view storage_type_variant_name(StorageType type) {
    switch (type) {
        case StorageType::Ssd: return "Ssd";
        case StorageType::Hdd: return "Hdd";
        case StorageType::Nvme: return "Nvme";
        case StorageType::Unknown: break;
    }
    return "Unknown";
}

// Each display name is the upper-case or mixed-case form of its variant name, so for example Nvme
// becomes "NVMe".
std::string_view storage_type_display_name(StorageType type) {
    switch (type) {
        case StorageType::Ssd: return "SSD";
        case StorageType::Hdd: return "HDD";
        case StorageType::Nvme: return "NVMe";
        case StorageType::Unknown: break;
    }
    return "Unknown";
}

std::string_view confidence_level_fmt(ConfidenceLevel level) {
    switch (level) {
        case ConfidenceLevel::High: return "High";
        case ConfidenceLevel::Medium: return "Medium";
        case ConfidenceLevel::Low: break;
    }
    // Low shares the fallback, so an out-of-range level also reads as "Low".
    return "Low";
}

}  // namespace corvalite
