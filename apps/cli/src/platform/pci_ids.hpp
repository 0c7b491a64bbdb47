#pragma once
// Vendor and device names from the PCI id list (pci.ids of pciutils / hwdata).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_root.hpp"

namespace corvalite::platform {

/// The names that pci.ids gives one vendor/device pair; absent when not listed.
struct PciNames {
    std::optional<std::string> vendor;  ///< "NVIDIA Corporation"
    std::optional<std::string> device;  ///< "AD102 [GeForce RTX 4090]"
    friend bool operator==(const PciNames&, const PciNames&) = default;
};

/// The names of a vendor/device pair in a pci.ids text.
PciNames find_pci_names(std::string_view pci_ids, std::uint16_t vendor, std::uint16_t device);

/// The pci.ids text below the root (usr/share/misc, then usr/share/hwdata); nullopt when missing.
std::optional<std::string> read_pci_ids(const HostRoot& root);

}  // namespace corvalite::platform
