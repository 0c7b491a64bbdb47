#pragma once
// NVIDIA's management library (libnvidia-ml.so.1), loaded at run time when present:
// adapter names and video memory as the NVIDIA driver reports them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalite::platform {

/// What the library tells about one adapter.
struct NvmlDeviceFacts {
    std::optional<std::string> name;
    std::optional<std::uint64_t> memory_total_bytes;
    friend bool operator==(const NvmlDeviceFacts&, const NvmlDeviceFacts&) = default;
};

/// Facts for the adapters at these PCI addresses ("0000:01:00.0"), keyed by address;
/// empty when the library cannot be loaded or initialised.
std::map<std::string, NvmlDeviceFacts> query_nvml(const std::vector<std::string>& pci_addresses);

}  // namespace corvalite::platform
