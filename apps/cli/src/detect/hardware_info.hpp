#pragma once
// The hardware record: the one description of the machine every command works from.
// Fields are declared in the order of the record's JSON form.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalite {

/// GPU maker, from the PCI vendor id.
enum class GpuVendor { Nvidia, Amd, Intel, Apple, Unknown };
/// Kind of disk.
enum class StorageType { Ssd, Hdd, Nvme, Unknown };
/// How far a part of the record can be trusted.
enum class ConfidenceLevel { High, Medium, Low };

/// Identity of the machine and its operating system.
struct SystemInfo {
    std::string hostname;
    std::string os_name;
    std::string os_version;
    std::string kernel_version;
    std::string architecture;
    std::uint64_t uptime_seconds = 0;
    std::string user;
    std::string locale;
    friend bool operator==(const SystemInfo&, const SystemInfo&) = default;
};

/// The processor.
struct CpuInfo {
    std::string brand;
    std::string vendor_id;
    std::uint64_t physical_cores = 0;
    std::uint64_t logical_cores = 0;
    std::string architecture;
    std::uint64_t frequency_mhz = 0;
    std::optional<std::uint64_t> cache_l1_kb;
    std::optional<std::uint64_t> cache_l2_kb;
    std::optional<std::uint64_t> cache_l3_kb;
    std::vector<std::string> features;
    bool virtualization = false;
    std::uint32_t estimated_performance_score = 0;
    friend bool operator==(const CpuInfo&, const CpuInfo&) = default;
};

/// Physical memory in GiB.
struct MemoryInfo {
    double total_gb = 0;
    double available_gb = 0;
    double used_gb = 0;
    std::optional<std::string> memory_type;
    std::optional<std::uint32_t> speed_mhz;
    std::optional<std::uint8_t> channels;
    std::optional<std::string> form_factor;
    friend bool operator==(const MemoryInfo&, const MemoryInfo&) = default;
};

/// Identifiers of a display adapter.
struct PciInfo {
    std::string vendor_id;
    std::string device_id;
    std::optional<std::string> subsystem_vendor_id;
    std::optional<std::string> subsystem_device_id;
    std::string bus;
    friend bool operator==(const PciInfo&, const PciInfo&) = default;
};

/// A display adapter with its specification-table figures.
struct GpuInfo {
    std::uint32_t index = 0;
    std::string name;
    GpuVendor vendor = GpuVendor::Unknown;
    double vram_gb = 0;
    std::optional<double> vram_used_gb;
    std::optional<std::string> driver_version;
    std::optional<std::string> compute_capability;
    std::optional<std::uint32_t> cuda_cores;
    std::optional<std::string> architecture;
    std::optional<std::uint32_t> tdp_watts;
    PciInfo pci_info;
    std::vector<std::string> features;
    std::optional<double> estimated_tflops_fp16;
    std::optional<double> estimated_tflops_fp32;
    bool is_primary = false;
    std::optional<float> temperature_celsius;
    std::optional<float> utilization_percent;
    friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

/// A physical disk.
struct StorageDevice {
    std::string name;
    std::string model;
    StorageType storage_type = StorageType::Unknown;
    double total_gb = 0;
    double available_gb = 0;
    std::optional<std::string> interface;
    bool is_removable = false;
    friend bool operator==(const StorageDevice&, const StorageDevice&) = default;
};

/// How far the GPU side of the record can be trusted.
struct DetectionConfidence {
    ConfidenceLevel overall = ConfidenceLevel::Low;
    ConfidenceLevel gpu_confidence = ConfidenceLevel::Low;
    ConfidenceLevel cpu_confidence = ConfidenceLevel::High;
    ConfidenceLevel ram_confidence = ConfidenceLevel::High;
    std::vector<std::string> notes;
    friend bool operator==(const DetectionConfidence&, const DetectionConfidence&) = default;
};

/// The detected hardware of this machine.
struct HardwareInfo {
    std::string timestamp;
    SystemInfo system;
    CpuInfo cpu;
    MemoryInfo memory;
    std::vector<GpuInfo> gpus;
    std::vector<StorageDevice> storage;
    DetectionConfidence confidence;
    friend bool operator==(const HardwareInfo&, const HardwareInfo&) = default;
};

}  // namespace corvalite
