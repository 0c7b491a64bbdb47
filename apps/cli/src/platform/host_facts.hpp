#pragma once
// Every raw fact detection needs, gathered from one host root in one pass.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/block_reader.hpp"
#include "platform/cpu_reader.hpp"
#include "platform/host_root.hpp"
#include "platform/memory_reader.hpp"
#include "platform/nvml_reader.hpp"
#include "platform/pci_ids.hpp"
#include "platform/pci_reader.hpp"
#include "platform/system_reader.hpp"

namespace corvalite::platform {

/// A display adapter with the names and memory figures found for it.
struct DisplayAdapterFacts {
    PciDisplayDevice pci;
    PciNames pci_names;                   ///< from pci.ids
    std::optional<NvmlDeviceFacts> nvml;  ///< from NVIDIA's library, when it knows the adapter
};

/// A snapshot of the host.
struct HostFacts {
    SystemFacts system;
    std::vector<CpuEntry> cpus;
    std::size_t physical_core_pairs = 0;  ///< 0 when the topology is unknown
    MemoryFacts memory;
    std::vector<DisplayAdapterFacts> adapters;
    std::vector<BlockDeviceFacts> disks;
};

/// Reads the host below `root`; `lang` is the process's LANG value. NVIDIA's library, when
/// this machine has it, is asked about the NVIDIA adapters found below the root, by their
/// PCI addresses, whatever the root.
HostFacts gather_host_facts(const HostRoot& root, std::optional<std::string> lang);

}  // namespace corvalite::platform
