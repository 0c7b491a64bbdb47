/*
 * Assembles the hardware record from one HostFacts snapshot: the first CPU entry supplies brand,
 * vendor, MHz and flags, and the rule files fill the CPU, memory, GPU, storage and confidence
 * parts. detect_hardware only gathers the facts and hands them here.
 */
#include "detect/detect_hardware.hpp"

#include "common/rfc3339.hpp"

#include "detect/confidence_rules.hpp"
#include "detect/cpu_rules.hpp"
#include "detect/gpu_detection.hpp"
#include "detect/storage_rules.hpp"
#include "detect/system_rules.hpp"

namespace corvalite {

Result<HardwareInfo> build_hardware_info(const platform::HostFacts& facts) {
    HardwareInfo record;
    record.timestamp = rfc3339_text(facts.system.now);
    record.system = system_info_from_facts(facts.system);

    // An empty processor list is the only failure; the timestamp and system fields already set are
    // dropped with the record.
    if (facts.cpus.empty()) return Error(kNoCpusDetected);
    const platform::CpuEntry& first = facts.cpus.front();
    CpuInfo& cpu = record.cpu;
    cpu.brand = clean_text(first.model_name);
    cpu.vendor_id = clean_text(first.vendor_id);
    cpu.logical_cores = facts.cpus.size();
    // Zero physical core pairs falls back to the logical count, one per listed CPU entry.
    cpu.physical_cores = facts.physical_core_pairs > 0 ? facts.physical_core_pairs : cpu.logical_cores;
    cpu.architecture = "x86_64";
    cpu.frequency_mhz = truncated_mhz(first.mhz);
    cpu.features = cpu_features_from_flags(first.flags);
    cpu.virtualization = is_virtualized(first.flags, cpu.brand);
    const CacheEstimate caches = estimate_caches(cpu.brand);
    cpu.cache_l1_kb = caches.l1_kb;
    cpu.cache_l2_kb = caches.l2_kb;
    cpu.cache_l3_kb = caches.l3_kb;
    // Must run after features and frequency are filled, since the score reads both.
    cpu.estimated_performance_score = performance_score(cpu.physical_cores, cpu.frequency_mhz, cpu.features, cpu.brand);

    record.memory =
        memory_info_from_bytes(facts.memory.total_bytes.value_or(0), facts.memory.available_bytes.value_or(0));
    record.gpus = gpus_from_facts(facts.adapters);
    record.storage = storage_from_facts(facts.disks);
    // Graded on the filtered GPU list, so a host with only software adapters counts as having no
    // GPU.
    record.confidence = detection_confidence(record.gpus);
    return record;
}

Result<HardwareInfo> detect_hardware(const platform::HostRoot& root, const std::optional<std::string>& lang) {
    return build_hardware_info(platform::gather_host_facts(root, lang));
}

}  // namespace corvalite
