/*
 * Converts the hardware record into nlohmann's ordered JSON, one to_json overload per struct, and
 * renders the whole tree as text. Because ordered_json keeps insertion order, each initializer
 * list fixes the key order of the output, so reordering its entries changes the emitted JSON even
 * though the data stays the same. Nested members such as pci_info, gpus and storage are converted
 * by calling the matching overload here through argument-dependent lookup, and vectors convert
 * element by element. Enumerations go out as their variant-name strings, never as integers.
 */
#include "detect/hardware_json.hpp"

#include "common/json_text.hpp"
#include "detect/hardware_names.hpp"

namespace corvalite {

using Json = nlohmann::ordered_json;

void to_json(Json& j, const SystemInfo& s) {
    j = Json{{"hostname", s.hostname},
             {"os_name", s.os_name},
             {"os_version", s.os_version},
             {"kernel_version", s.kernel_version},
             {"architecture", s.architecture},
             {"uptime_seconds", s.uptime_seconds},
             {"user", s.user},
             {"locale", s.locale}};
}

// Plain integers and strings go in directly; only the three cache sizes are optional and pass
// through json_optional.
void to_json(Json& j, const CpuInfo& c) {
    j = Json{{"brand", c.brand},
             {"vendor_id", c.vendor_id},
             {"physical_cores", c.physical_cores},
             {"logical_cores", c.logical_cores},
             {"architecture", c.architecture},
             {"frequency_mhz", c.frequency_mhz},
             {"cache_l1_kb", json_optional(c.cache_l1_kb)},
             {"cache_l2_kb", json_optional(c.cache_l2_kb)},
             {"cache_l3_kb", json_optional(c.cache_l3_kb)},
             {"features", c.features},
             {"virtualization", c.virtualization},
             {"estimated_performance_score", c.estimated_performance_score}};
}

void to_json(Json& j, const MemoryInfo& m) {
    // The three GiB figures are doubles, so each goes through json_number; the four descriptive
    // members are optional and each uses json_optional.
    j = Json{{"total_gb", json_number(m.total_gb)},
             {"available_gb", json_number(m.available_gb)},
             {"used_gb", json_number(m.used_gb)},
             {"memory_type", json_optional(m.memory_type)},
             {"speed_mhz", json_optional(m.speed_mhz)},
             {"channels", json_optional(m.channels, [](std::uint8_t n) { return static_cast<unsigned>(n); })},
             {"form_factor", json_optional(m.form_factor)}};
}

void to_json(Json& j, const PciInfo& p) {
    j = Json{{"vendor_id", p.vendor_id},
             {"device_id", p.device_id},
             {"subsystem_vendor_id", json_optional(p.subsystem_vendor_id)},
             {"subsystem_device_id", json_optional(p.subsystem_device_id)},
             {"bus", p.bus}};
}

void to_json(Json& j, const GpuInfo& g) {
    // The vendor enumerator is written as its variant name, so an Nvidia adapter yields "Nvidia"
    // rather than a number. Optional doubles take json_number as the converter for the held value.
    j = Json{{"index", g.index},
             {"name", g.name},
             {"vendor", gpu_vendor_variant_name(g.vendor)},
             {"vram_gb", json_number(g.vram_gb)},
             {"vram_used_gb", json_optional(g.vram_used_gb, json_number)},
             {"driver_version", json_optional(g.driver_version)},
             {"compute_capability", json_optional(g.compute_capability)},
             {"cuda_cores", json_optional(g.cuda_cores)},
             {"architecture", json_optional(g.architecture)},
             {"tdp_watts", json_optional(g.tdp_watts)},
             {"pci_info", g.pci_info},
             {"features", g.features},
             {"estimated_tflops_fp16", json_optional(g.estimated_tflops_fp16, json_number)},
             {"estimated_tflops_fp32", json_optional(g.estimated_tflops_fp32, json_number)},
             {"is_primary", g.is_primary},
             {"temperature_celsius", json_optional(g.temperature_celsius, json_float32)},
             {"utilization_percent", json_optional(g.utilization_percent, json_float32)}};
}

void to_json(Json& j, const StorageDevice& d) {
    j = Json{{"name", d.name},
             {"model", d.model},
             {"storage_type", storage_type_variant_name(d.storage_type)},
             {"total_gb", json_number(d.total_gb)},
             {"available_gb", json_number(d.available_gb)},
             {"interface", json_optional(d.interface)},
             {"is_removable", d.is_removable}};
}

void to_json(Json& j, const DetectionConfidence& c) {
    // Each level is written as its text, for example ConfidenceLevel::Medium as "Medium".
    j = Json{{"overall", confidence_level_fmt(c.overall)},
             {"gpu_confidence", confidence_level_fmt(c.gpu_confidence)},
             {"cpu_confidence", confidence_level_fmt(c.cpu_confidence)},
             {"ram_confidence", confidence_level_fmt(c.ram_confidence)},
             {"notes", c.notes}};
}

void to_json(Json& j, const HardwareInfo& r) {
    // The top-level keys follow the order in which HardwareInfo declares its members.
    j = Json{{"timestamp", r.timestamp},  {"system", r.system}, {"cpu", r.cpu},
             {"memory", r.memory},        {"gpus", r.gpus},     {"storage", r.storage},
             {"confidence", r.confidence}};
}

// Constructing Json from the record invokes the HardwareInfo overload above, which in turn pulls
// in every nested overload; the text layout is left to pretty_json_text.
std::string serialize_hardware_info(const HardwareInfo& record) { return pretty_json_text(Json(record)); }

}  // namespace corvalite
