#pragma once
// Built-in GPU specification tables, matched against the adapter's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// The vendor behind a PCI vendor id (0x10DE NVIDIA, 0x1002/0x1022 AMD, 0x8086 Intel, 0x106B Apple).
GpuVendor gpu_vendor_from_pci_id(std::uint32_t vendor_id);

/// The name-matched figures of one adapter; each absent where no row matches.
struct GpuSpec {
    std::optional<std::string> architecture;
    std::optional<std::pair<double, double>> tflops;  ///< (fp16 slot, fp32 slot) in table order
    std::optional<std::uint32_t> cuda_cores;
    std::optional<std::uint32_t> tdp_watts;
    std::optional<std::string> compute_capability;  ///< NVIDIA adapters only
    std::vector<std::string> features;
    friend bool operator==(const GpuSpec&, const GpuSpec&) = default;
};

/// Looks an adapter up in every table: family, figures and compute capability on the
/// lower-cased name (first row wins, any vendor), the feature rules on the name as written.
GpuSpec lookup_gpu_spec(std::string_view name, GpuVendor vendor);

/// True for adapters that render in software and are left out of the list.
bool is_software_adapter(std::string_view name);

}  // namespace corvalite
