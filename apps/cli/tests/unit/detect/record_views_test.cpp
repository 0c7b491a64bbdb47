// The record's JSON form, its summary object and the synthetic GPU figures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "detect/gpu_synthetic_metrics.hpp"
#include "detect/hardware_json.hpp"
#include "detect/hardware_names.hpp"
#include "detect/hardware_summary.hpp"

namespace corvalite {
namespace {

GpuInfo gpu(std::string name, std::optional<double> fp16 = {}, std::optional<double> fp32 = {}) {
    GpuInfo g;
    g.name = std::move(name);
    g.estimated_tflops_fp16 = fp16;
    g.estimated_tflops_fp32 = fp32;
    return g;
}

TEST(HardwareJson, KeepsFieldOrderNullsAndLayout) {
    HardwareInfo r;
    r.timestamp = "2026-01-02T03:04:05+01:00";
    r.system.hostname = "box \"one\" \\ caf\xc3\xa9\x01";
    r.memory.total_gb = 16.0;
    r.memory.available_gb = std::numeric_limits<double>::quiet_NaN();
    r.memory.used_gb = std::numeric_limits<double>::infinity();
    GpuInfo g = gpu("bad \xff byte");
    g.temperature_celsius = 0.1f;
    r.gpus.push_back(g);
    StorageDevice d;
    d.interface = "";
    r.storage.push_back(d);
    const std::string json = serialize_hardware_info(r);

    EXPECT_EQ(json.substr(0, 48), "{\n  \"timestamp\": \"2026-01-02T03:04:05+01:00\",\n  ");
    EXPECT_EQ(json.back(), '}');
    EXPECT_NE(json.find("\"hostname\": \"box \\\"one\\\" \\\\ caf\xc3\xa9\\u0001\""), std::string::npos);
    EXPECT_NE(json.find("\"name\": \"bad \xEF\xBF\xBD byte\""), std::string::npos);
    EXPECT_NE(json.find("\"total_gb\": 16.0,"), std::string::npos);
    EXPECT_NE(json.find("\"available_gb\": null,"), std::string::npos);
    EXPECT_NE(json.find("\"used_gb\": null,"), std::string::npos);
    EXPECT_NE(json.find("\"form_factor\": null\n"), std::string::npos);
    EXPECT_NE(json.find("\"temperature_celsius\": 0.1,"), std::string::npos);
    EXPECT_NE(json.find("\"interface\": \"\","), std::string::npos);
    EXPECT_NE(json.find("\"features\": [],"), std::string::npos);
    EXPECT_NE(json.find("\"storage_type\": \"Unknown\""), std::string::npos);
    EXPECT_NE(json.find("\"vendor\": \"Unknown\""), std::string::npos);

    const auto parsed = nlohmann::ordered_json::parse(json);
    std::vector<std::string> keys;
    for (const auto& [k, v] : parsed.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"timestamp", "system", "cpu", "memory", "gpus", "storage", "confidence"}));
    keys.clear();
    for (const auto& [k, v] : parsed["gpus"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"index", "name", "vendor", "vram_gb", "vram_used_gb", "driver_version",
                                              "compute_capability", "cuda_cores", "architecture", "tdp_watts",
                                              "pci_info", "features", "estimated_tflops_fp16", "estimated_tflops_fp32",
                                              "is_primary", "temperature_celsius", "utilization_percent"}));
}

TEST(HardwareNames, VariantAndDisplaySpellings) {
    const std::tuple<GpuVendor, const char*, const char*> vendors[] = {{GpuVendor::Nvidia, "Nvidia", "NVIDIA"},
                                                                       {GpuVendor::Amd, "Amd", "AMD"},
                                                                       {GpuVendor::Intel, "Intel", "Intel"},
                                                                       {GpuVendor::Apple, "Apple", "Apple"},
                                                                       {GpuVendor::Unknown, "Unknown", "Unknown"}};
    for (const auto& [v, variant, display] : vendors) {
        EXPECT_EQ(gpu_vendor_variant_name(v), variant);
        EXPECT_EQ(gpu_vendor_display_name(v), display);
    }
    EXPECT_EQ(storage_type_display_name(StorageType::Nvme), "NVMe");
    EXPECT_EQ(storage_type_variant_name(StorageType::Nvme), "Nvme");
    EXPECT_EQ(storage_type_display_name(StorageType::Ssd), "SSD");
    EXPECT_EQ(confidence_level_fmt(ConfidenceLevel::Medium), "Medium");
}

TEST(GpuSyntheticMetrics, FirstGpuOnly) {
    EXPECT_EQ(gpu_synthetic_metrics({}), GpuSyntheticMetrics{});
    EXPECT_EQ(gpu_synthetic_metrics({gpu("NVIDIA GeForce RTX 4090", 82.6, 165.2)}),
              (GpuSyntheticMetrics{165200.0, 1008.0}));
    EXPECT_EQ(gpu_synthetic_metrics({gpu("NVIDIA GeForce RTX 4080", 48.7, 97.4)}),
              (GpuSyntheticMetrics{97400.0, 717.0}));
    EXPECT_EQ(gpu_synthetic_metrics({gpu("only fp16", 7.25)}), (GpuSyntheticMetrics{7250.0, std::nullopt}));
    EXPECT_EQ(gpu_synthetic_metrics({gpu("NVIDIA GeForce RTX 5090")}), (GpuSyntheticMetrics{std::nullopt, 1792.0}));
    EXPECT_EQ(gpu_synthetic_metrics({gpu("NVIDIA GeForce GTX 1650")}), GpuSyntheticMetrics{});
    EXPECT_EQ(gpu_synthetic_metrics({gpu("Intel UHD Graphics 770"), gpu("NVIDIA GeForce RTX 4090", 82.6, 165.2)}),
              GpuSyntheticMetrics{});
}

TEST(HardwareSummary, CompactObjectWithSortedKeys) {
    HardwareInfo r;
    r.cpu.brand = "AMD Ryzen 9";
    r.cpu.logical_cores = 32;
    r.memory.total_gb = 63.9;
    EXPECT_EQ(hardware_summary_json(r).dump(),
              R"({"cpu_model":"AMD Ryzen 9","cpu_threads":32,"gpu_model":null,"ram_gb":63.9,"vram_gb":null})");
    GpuInfo g = gpu("GPU");
    g.vram_gb = 0.0;
    r.gpus.push_back(g);
    r.memory.total_gb = std::nan("");
    EXPECT_EQ(hardware_summary_json(r).dump(),
              R"({"cpu_model":"AMD Ryzen 9","cpu_threads":32,"gpu_model":"GPU","ram_gb":null,"vram_gb":0.0})");
}

}  // namespace
}  // namespace corvalite
