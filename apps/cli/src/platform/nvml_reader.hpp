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

/// The library's file name as the NVIDIA driver installs it.
inline constexpr const char* kNvmlLibrary = "libnvidia-ml.so.1";

/// Facts for the adapters at these PCI addresses ("0000:01:00.0"), keyed by address; an
/// address the library does not know is left out. Empty, without loading anything, when
/// there is no address to ask about; empty when the library cannot be loaded or initialised.
/// `library` is what dlopen is given (a test passes the path of a stand-in).
std::map<std::string, NvmlDeviceFacts> query_nvml(const std::vector<std::string>& pci_addresses,
                                                  const std::string& library = kNvmlLibrary);

}  // namespace corvalite::platform
