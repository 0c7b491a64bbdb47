#include "platform/host_facts.hpp"

namespace corvalite::platform {

namespace {
constexpr std::uint16_t kNvidiaVendorId = 0x10DE;
}

HostFacts gather_host_facts(const HostRoot& root, std::optional<std::string> lang) {
    HostFacts facts;
    facts.system = read_system_facts(root, std::move(lang));
    facts.cpus = read_cpuinfo(root);
    facts.physical_core_pairs = count_physical_cores(root);
    facts.memory = read_meminfo(root);

    const auto devices = read_pci_display_devices(root);
    if (!devices.empty()) {
        const auto pci_ids = read_pci_ids(root);
        std::vector<std::string> nvidia_addresses;
        for (const auto& d : devices)
            if (d.vendor == kNvidiaVendorId) nvidia_addresses.push_back(d.address);
        // Asked whatever the root: the lookup goes by the addresses found below it, so a driver
        // answers only for an adapter at the same address (tests put a stand-in library on the
        // loader's path). Without an NVIDIA adapter nothing is loaded.
        const auto nvml = query_nvml(nvidia_addresses);
        for (const auto& d : devices) {
            DisplayAdapterFacts a;
            a.pci = d;
            if (pci_ids) a.pci_names = find_pci_names(*pci_ids, d.vendor, d.device);
            if (const auto it = nvml.find(d.address); it != nvml.end()) a.nvml = it->second;
            facts.adapters.push_back(std::move(a));
        }
    }
    facts.disks = read_block_devices(root);
    return facts;
}

}  // namespace corvalite::platform
