#pragma once
// Display adapters on the PCI bus (class 0x03), as sysfs lists them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_root.hpp"

namespace corvalite::platform {

/// One PCI display-class device.
struct PciDisplayDevice {
    std::string address;  ///< "0000:01:00.0", as sysfs names the device
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
    std::uint16_t subsystem_vendor = 0;
    std::uint16_t subsystem_device = 0;
    bool boot_vga = false;                          ///< the firmware's boot display
    std::optional<std::uint64_t> vram_total_bytes;  ///< mem_info_vram_total (amdgpu)
    friend bool operator==(const PciDisplayDevice&, const PciDisplayDevice&) = default;
};

/// The display-class devices under sys/bus/pci/devices: the boot display first, then by address.
std::vector<PciDisplayDevice> read_pci_display_devices(const HostRoot& root);

}  // namespace corvalite::platform
