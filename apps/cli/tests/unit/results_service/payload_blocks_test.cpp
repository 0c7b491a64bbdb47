// The hardware, system and metadata objects and the synthetic GPU figures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "results_service/payload_blocks.hpp"
#include "results_service/payload_values.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;
using testing::bare_machine;
using testing::desktop;
using testing::disk;
using testing::keys_of;

// Classifies the machine first and passes that profile in, so the memory fields checked below
// follow the classification, such as 5.6 for the bare 16 GB machine.
json hardware_of(const HardwareInfo& h) { return hardware_block(h, classify_memory_architecture(h)); }

TEST(PayloadBlocks, HardwareOfADesktop) {
    EXPECT_EQ(hardware_of(desktop()), testing::desktop_hardware_json());
    EXPECT_EQ(system_block(desktop()), testing::desktop_system_json());
}

// A machine with no GPU and no disk still writes all eleven keys, with null for those it cannot
// fill. keys_of lists them in byte order because nlohmann::json keeps object keys sorted.
TEST(PayloadBlocks, NullsWithoutGpuOrDisk) {
    const HardwareInfo h = bare_machine();
    const json hardware = hardware_of(h);
    EXPECT_EQ(keys_of(hardware),
              (std::vector<std::string>{"cpu_model", "cpu_threads", "effective_model_memory_gb", "gpu_model",
                                        "gpu_vendor", "is_unified_memory", "memory_architecture", "ram_gb",
                                        "storage_gb", "unified_memory_total_gb", "vram_gb"}));
    for (const char* key : {"gpu_model", "gpu_vendor", "storage_gb", "unified_memory_total_gb", "vram_gb"})
        EXPECT_TRUE(hardware[key].is_null()) << key;
    EXPECT_EQ(hardware["memory_architecture"], "integrated_shared");
    EXPECT_EQ(hardware["effective_model_memory_gb"], 5.6);
    EXPECT_EQ(system_block(h), json::parse(R"({"driver_version": null, "os_name": "Linux", "os_version": "Linux"})"));
}

// Non-finite figures are written as null: infinite RAM, NaN VRAM, and the unified total and
// effective memory that would derive from the infinite RAM. The Apple vendor still marks the
// memory unified, and the thread count keeps its low 32 bits.
TEST(PayloadBlocks, HardwareEdgeValues) {
    HardwareInfo h = bare_machine();
    h.memory.total_gb = std::numeric_limits<double>::infinity();
    h.gpus = {testing::gpu("Apple M2", GpuVendor::Apple, std::nan(""))};
    h.cpu.logical_cores = (1ull << 32) + 7;  // low 32 bits
    const json hardware = hardware_of(h);
    EXPECT_EQ(hardware["cpu_threads"], 7);
    EXPECT_TRUE(hardware["ram_gb"].is_null());
    EXPECT_TRUE(hardware["vram_gb"].is_null());
    EXPECT_TRUE(hardware["unified_memory_total_gb"].is_null());  // present but infinite
    EXPECT_TRUE(hardware["effective_model_memory_gb"].is_null());
    EXPECT_EQ(hardware["gpu_vendor"], "Apple");
    EXPECT_EQ(hardware["is_unified_memory"], true);

    // A finite total is written rounded to one decimal: 16.04 becomes 16.0.
    h.memory.total_gb = 16.04;
    EXPECT_EQ(hardware_of(h)["unified_memory_total_gb"], 16.0);
}

// The largest disk wins in either order; a NaN size is passed over rather than winning or spoiling
// the maximum, and no disks yield no value.
TEST(PayloadBlocks, LargestStorage) {
    const std::pair<std::vector<StorageDevice>, std::optional<double>> cases[] = {
        {{}, std::nullopt},
        {{disk(476.94), disk(931.51)}, 931.51},
        {{disk(931.51), disk(476.94)}, 931.51},
        {{disk(std::nan("")), disk(250.0)}, 250.0},
    };
    for (const auto& [disks, largest] : cases) EXPECT_EQ(largest_storage_gb(disks), largest);
}

// The driver version comes from the first GPU; resetting it there turns the field back to null.
TEST(PayloadBlocks, SystemTakesTheFirstGpusDriver) {
    HardwareInfo h = desktop();
    h.gpus.front().driver_version = "550.54";
    EXPECT_EQ(system_block(h)["driver_version"], "550.54");
    h.gpus.front().driver_version.reset();
    EXPECT_TRUE(system_block(h)["driver_version"].is_null());
}

// client_version is the same fixed text in both; a missing country code becomes null.
TEST(PayloadBlocks, Metadata) {
    EXPECT_EQ(metadata_block(true, "US"),
              json::parse(R"({"client_version": "0.1.0", "country_code": "US", "is_public": true})"));
    EXPECT_EQ(metadata_block(false, std::nullopt),
              json::parse(R"({"client_version": "0.1.0", "country_code": null, "is_public": false})"));
}

// The RTX 4090's fp32 estimate of 165.2 TFLOPS is written as 165200.0 GFLOPS. A second call with
// no GPUs overwrites both keys with null instead of leaving the earlier figures.
TEST(PayloadBlocks, SyntheticGpuFigures) {
    json benchmark = json::object();
    add_synthetic_gpu_figures(benchmark, desktop().gpus);
    EXPECT_EQ(benchmark, json::parse(R"({"synthetic_compute_gflops": 165200.0, "synthetic_memory_bw_gbps": 1008.0})"));
    add_synthetic_gpu_figures(benchmark, {});
    EXPECT_EQ(benchmark, json::parse(R"({"synthetic_compute_gflops": null, "synthetic_memory_bw_gbps": null})"));
}

// low_bits_signed32 keeps the low 32 bits and reads them as two's complement: 2^31 becomes
// -2147483648, 2^32 - 1 becomes -1, and 2^32 + 12 becomes 12.
TEST(PayloadValues, IntegerConversions) {
    EXPECT_EQ(low_bits_signed32(5), 5);
    EXPECT_EQ(low_bits_signed32(2147483648ull), -2147483648);
    EXPECT_EQ(low_bits_signed32(4294967295ull), -1);
    EXPECT_EQ(low_bits_signed32((1ull << 32) + 12), 12);

    // Rounding goes half away from zero (12.5 to 13, -12.5 to -13), NaN gives 0, and values or
    // infinities past the 32-bit range clamp to its ends; 2147483646.6 rounds up to exactly the
    // maximum without overflowing.
    const std::pair<double, std::int32_t> rounded[] = {
        {12.5, 13},
        {12.49, 12},
        {-12.5, -13},
        {0.0, 0},
        {std::nan(""), 0},
        {3.0e9, 2147483647},
        {-3.0e9, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
        {2147483646.6, 2147483647},
    };
    for (const auto& [in, out] : rounded) EXPECT_EQ(rounded_saturating_signed32(in), out) << in;
}

}  // namespace
}  // namespace corvalite::results_service
