#include "detect/hardware_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "detect/hardware_names.hpp"

namespace corvalite {
namespace {

using Json = nlohmann::ordered_json;

Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// A 32-bit float is written in its own shortest form (0.1f as 0.1, not 0.10000000149011612).
Json number32(float v) {
    if (!std::isfinite(v)) return Json(nullptr);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
    *res.ptr = '\0';
    return Json(std::strtod(buf, nullptr));
}

template <class T>
Json optional_value(const std::optional<T>& v) {
    if (!v) return Json(nullptr);
    if constexpr (std::is_same_v<T, double>) return number(*v);
    else if constexpr (std::is_same_v<T, float>) return number32(*v);
    else if constexpr (std::is_same_v<T, std::uint8_t>) return Json(static_cast<unsigned>(*v));
    else return Json(*v);
}

Json strings(const std::vector<std::string>& list) {
    Json array = Json::array();
    for (const auto& s : list) array.push_back(s);
    return array;
}

Json system_json(const SystemInfo& s) {
    Json j = Json::object();
    j["hostname"] = s.hostname;
    j["os_name"] = s.os_name;
    j["os_version"] = s.os_version;
    j["kernel_version"] = s.kernel_version;
    j["architecture"] = s.architecture;
    j["uptime_seconds"] = s.uptime_seconds;
    j["user"] = s.user;
    j["locale"] = s.locale;
    return j;
}

Json cpu_json(const CpuInfo& c) {
    Json j = Json::object();
    j["brand"] = c.brand;
    j["vendor_id"] = c.vendor_id;
    j["physical_cores"] = c.physical_cores;
    j["logical_cores"] = c.logical_cores;
    j["architecture"] = c.architecture;
    j["frequency_mhz"] = c.frequency_mhz;
    j["cache_l1_kb"] = optional_value(c.cache_l1_kb);
    j["cache_l2_kb"] = optional_value(c.cache_l2_kb);
    j["cache_l3_kb"] = optional_value(c.cache_l3_kb);
    j["features"] = strings(c.features);
    j["virtualization"] = c.virtualization;
    j["estimated_performance_score"] = c.estimated_performance_score;
    return j;
}

Json memory_json(const MemoryInfo& m) {
    Json j = Json::object();
    j["total_gb"] = number(m.total_gb);
    j["available_gb"] = number(m.available_gb);
    j["used_gb"] = number(m.used_gb);
    j["memory_type"] = optional_value(m.memory_type);
    j["speed_mhz"] = optional_value(m.speed_mhz);
    j["channels"] = optional_value(m.channels);
    j["form_factor"] = optional_value(m.form_factor);
    return j;
}

Json pci_json(const PciInfo& p) {
    Json j = Json::object();
    j["vendor_id"] = p.vendor_id;
    j["device_id"] = p.device_id;
    j["subsystem_vendor_id"] = optional_value(p.subsystem_vendor_id);
    j["subsystem_device_id"] = optional_value(p.subsystem_device_id);
    j["bus"] = p.bus;
    return j;
}

Json gpu_json(const GpuInfo& g) {
    Json j = Json::object();
    j["index"] = g.index;
    j["name"] = g.name;
    j["vendor"] = gpu_vendor_variant_name(g.vendor);
    j["vram_gb"] = number(g.vram_gb);
    j["vram_used_gb"] = optional_value(g.vram_used_gb);
    j["driver_version"] = optional_value(g.driver_version);
    j["compute_capability"] = optional_value(g.compute_capability);
    j["cuda_cores"] = optional_value(g.cuda_cores);
    j["architecture"] = optional_value(g.architecture);
    j["tdp_watts"] = optional_value(g.tdp_watts);
    j["pci_info"] = pci_json(g.pci_info);
    j["features"] = strings(g.features);
    j["estimated_tflops_fp16"] = optional_value(g.estimated_tflops_fp16);
    j["estimated_tflops_fp32"] = optional_value(g.estimated_tflops_fp32);
    j["is_primary"] = g.is_primary;
    j["temperature_celsius"] = optional_value(g.temperature_celsius);
    j["utilization_percent"] = optional_value(g.utilization_percent);
    return j;
}

Json storage_json(const StorageDevice& d) {
    Json j = Json::object();
    j["name"] = d.name;
    j["model"] = d.model;
    j["storage_type"] = storage_type_variant_name(d.storage_type);
    j["total_gb"] = number(d.total_gb);
    j["available_gb"] = number(d.available_gb);
    j["interface"] = optional_value(d.interface);
    j["is_removable"] = d.is_removable;
    return j;
}

Json confidence_json(const DetectionConfidence& c) {
    Json j = Json::object();
    j["overall"] = confidence_level_fmt(c.overall);
    j["gpu_confidence"] = confidence_level_fmt(c.gpu_confidence);
    j["cpu_confidence"] = confidence_level_fmt(c.cpu_confidence);
    j["ram_confidence"] = confidence_level_fmt(c.ram_confidence);
    j["notes"] = strings(c.notes);
    return j;
}

}  // namespace

nlohmann::ordered_json hardware_info_to_json(const HardwareInfo& r) {
    Json j = Json::object();
    j["timestamp"] = r.timestamp;
    j["system"] = system_json(r.system);
    j["cpu"] = cpu_json(r.cpu);
    j["memory"] = memory_json(r.memory);
    Json gpus = Json::array();
    for (const auto& g : r.gpus) gpus.push_back(gpu_json(g));
    j["gpus"] = std::move(gpus);
    Json storage = Json::array();
    for (const auto& d : r.storage) storage.push_back(storage_json(d));
    j["storage"] = std::move(storage);
    j["confidence"] = confidence_json(r.confidence);
    return j;
}

std::string serialize_hardware_info(const HardwareInfo& record) {
    return hardware_info_to_json(record).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace corvalite
