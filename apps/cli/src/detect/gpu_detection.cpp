/*
 * Turns display-adapter facts into record GPU entries: adapter_name builds a display name,
 * pci_bus_text shortens the PCI address, and make_gpu_info joins these with the table figures from
 * lookup_gpu_spec. gpus_from_facts drives this in list order, picks the video-memory source and
 * drops software adapters by name.
 */
#include "detect/gpu_detection.hpp"

#include <fmt/format.h>

#include "detect/gpu_tables.hpp"
#include "detect/hardware_names.hpp"
#include "detect/system_rules.hpp"
#include "detect/text_match.hpp"

namespace corvalite {
namespace {

// "AD102 [GeForce RTX 4090]" -> "GeForce RTX 4090"; a name without brackets stays whole.
std::string_view bracketed_or_whole(std::string_view name) {
    // rfind picks the last bracket pair; empty brackets "[]" keep the whole name.
    const std::size_t open = name.rfind('[');
    if (open != std::string_view::npos) {
        const std::size_t close = name.find(']', open);
        if (close != std::string_view::npos && close > open + 1) return name.substr(open + 1, close - open - 1);
    }
    return name;
}

bool starts_with_word(std::string_view text, std::string_view word) {
    // Needs a space right after the word, so maker "Intel" matches "intel Arc A770" but not
    // "IntelArc"; the size check keeps text[word.size()] in range.
    return text.size() > word.size() && text[word.size()] == ' ' &&
           lower_for_matching(text.substr(0, word.size())) == lower_for_matching(word);
}

}  // namespace

std::string adapter_name(const platform::DisplayAdapterFacts& a) {
    if (a.nvml && a.nvml->name && !a.nvml->name->empty()) return clean_text(*a.nvml->name);

    const GpuVendor vendor = gpu_vendor_from_pci_id(a.pci.vendor);
    std::string maker;
    if (vendor != GpuVendor::Unknown)
        maker = gpu_vendor_display_name(vendor);
    else if (a.pci_names.vendor)
        maker = std::string(bracketed_or_whole(*a.pci_names.vendor));
    else
        maker = fmt::format("Vendor {:04X}", a.pci.vendor);

    const std::string model = a.pci_names.device ? std::string(bracketed_or_whole(*a.pci_names.device))
                                                 : fmt::format("Device {:04X}", a.pci.device);
    // Skips the prefix when the model already opens with the maker word, so the vendor name is not
    // doubled.
    return clean_text(starts_with_word(model, maker) ? model : maker + " " + model);
}

std::string pci_bus_text(std::string_view address) {
    // sysfs names devices domain:bus:device.function; the record keeps bus:device.function.
    if (address.size() == 12 && address[4] == ':') address.remove_prefix(5);
    // Any other shape keeps its domain; only the letters a to f are raised to upper case.
    std::string bus(address);
    for (char& c : bus)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return clean_text(bus);
}

GpuInfo make_gpu_info(AdapterFields a) {
    GpuInfo gpu;
    gpu.index = a.index;
    gpu.vendor = gpu_vendor_from_pci_id(a.vendor_id);
    // Bytes to GiB: 25769803776 bytes gives 24.0.
    gpu.vram_gb = static_cast<double>(a.vram_bytes) / 1073741824.0;
    GpuSpec spec = lookup_gpu_spec(a.name, gpu.vendor);
    gpu.architecture = std::move(spec.architecture);
    if (spec.tflops) {
        // The table pair is read as fp16 first, fp32 second.
        gpu.estimated_tflops_fp16 = spec.tflops->first;
        gpu.estimated_tflops_fp32 = spec.tflops->second;
    }
    gpu.cuda_cores = spec.cuda_cores;
    gpu.tdp_watts = spec.tdp_watts;
    gpu.compute_capability = std::move(spec.compute_capability);
    gpu.features = std::move(spec.features);
    gpu.pci_info.vendor_id = fmt::format("{:04X}", a.vendor_id);
    gpu.pci_info.device_id = fmt::format("{:04X}", a.device_id);
    // subsystem_id is 32-bit, so a nonzero subsystem device in the high half makes this eight hex
    // digits.
    gpu.pci_info.subsystem_vendor_id = fmt::format("{:04X}", a.subsystem_id);
    gpu.pci_info.bus = std::move(a.bus);
    // Provisional; gpus_from_facts re-marks primacy by position in the kept list.
    gpu.is_primary = a.index == 0;
    gpu.name = std::move(a.name);
    return gpu;
}

std::vector<GpuInfo> gpus_from_facts(const std::vector<platform::DisplayAdapterFacts>& adapters) {
    std::vector<GpuInfo> gpus;
    for (std::size_t ordinal = 0; ordinal < adapters.size(); ++ordinal) {
        const auto& a = adapters[ordinal];
        std::string name = adapter_name(a);
        // A skipped adapter still uses up its ordinal, so if adapter 0 is software the first entry
        // gets index 1.
        if (is_software_adapter(name)) continue;
        std::uint64_t vram = 0;
        // NVML's total is preferred over the PCI figure; with neither the entry gets 0 bytes,
        // which the confidence rules read as missing video memory.
        if (a.nvml && a.nvml->memory_total_bytes)
            vram = *a.nvml->memory_total_bytes;
        else if (a.pci.vram_total_bytes)
            vram = *a.pci.vram_total_bytes;
        // Windows' SubSysId layout: subsystem device in the high half, subsystem vendor in the low.
        const std::uint32_t subsystem =
            (static_cast<std::uint32_t>(a.pci.subsystem_device) << 16) | a.pci.subsystem_vendor;
        gpus.push_back(make_gpu_info({static_cast<std::uint32_t>(ordinal), std::move(name), a.pci.vendor, a.pci.device,
                                      subsystem, pci_bus_text(a.pci.address), vram}));
    }
    // Primacy goes to the first kept entry, whatever its index.
    for (std::size_t i = 0; i < gpus.size(); ++i) gpus[i].is_primary = i == 0;
    return gpus;
}

}  // namespace corvalite
