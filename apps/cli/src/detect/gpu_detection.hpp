#pragma once
// Display adapters of the record: names, vendors, video memory, PCI texts and table figures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/hardware_info.hpp"
#include "platform/host_facts.hpp"

namespace corvalite {

/// The adapter's name: NVIDIA's library when it named the adapter, else the vendor and
/// the bracketed model of pci.ids ("NVIDIA GeForce RTX 4090"), else the raw ids.
std::string adapter_name(const platform::DisplayAdapterFacts& adapter);

/// The PCI address "0000:01:00.0" as the record's bus text "01:00.0" (hex in upper case).
std::string pci_bus_text(std::string_view address);

/// What an adapter brings to its record entry.
struct AdapterFields {
    std::uint32_t index = 0;
    std::string name;
    std::uint16_t vendor_id = 0;
    std::uint16_t device_id = 0;
    std::uint32_t subsystem_id = 0;  ///< subsystem device in the high half, subsystem vendor in the low
    std::string bus;
    std::uint64_t vram_bytes = 0;
};

/// One record entry from an adapter's name, ids and video memory, with the table figures.
GpuInfo make_gpu_info(AdapterFields adapter);

/// The adapter list in order; software adapters are skipped but use up their index.
/// Only the first listed adapter is marked primary.
std::vector<GpuInfo> gpus_from_facts(const std::vector<platform::DisplayAdapterFacts>& adapters);

}  // namespace corvalite
