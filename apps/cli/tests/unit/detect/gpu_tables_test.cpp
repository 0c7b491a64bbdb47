// The name-matched GPU tables, one table of cases.

#include "detect/gpu_tables.hpp"

#include <gtest/gtest.h>

#include "detect/gpu_detection.hpp"
#include "detect/gpu_synthetic_metrics.hpp"

namespace corvalite {
namespace {

using Tflops = std::optional<std::pair<double, double>>;
using U32 = std::optional<std::uint32_t>;
using Text = std::optional<std::string>;
using Strings = std::vector<std::string>;
constexpr std::nullopt_t none = std::nullopt;

// One expectation per GPU name: every GpuSpec field from lookup_gpu_spec plus the bandwidth from
// memory_bandwidth_gbps, where nullopt means no table row supplied the value.
struct Case {
    std::string name;
    GpuVendor vendor;
    Text family;
    Tflops tflops;
    U32 cores;
    U32 tdp;
    Text compute;
    Strings features;
    std::optional<double> bandwidth;
};

// Each table is scanned in order, and the first row whose key occurs in the name wins. That is why
// the more specific SUPER, 3GB and 6GB names get their own figures ahead of the bare model, and
// why a short key can hit inside a longer number. The lower-case case shows that matching ignores
// case.
TEST(GpuTables, NameLookupsFirstRowWinsForEveryVendor) {
    const std::pair<double, double> rtx4080{48.7, 97.4};
    // clang-format off
    const Case cases[] = {
        {"NVIDIA GeForce RTX 4090", GpuVendor::Nvidia, "Ada Lovelace", Tflops{{82.6, 165.2}}, 16384, 450, "8.9",
         {"CUDA", "cuDNN", "Tensor Cores", "RT Cores"}, 1008.0},
        // SUPER has its own core count but takes the plain 4080's figures and power.
        {"NVIDIA GeForce RTX 4080 SUPER", GpuVendor::Nvidia, "Ada Lovelace", rtx4080, 10240, 320, "8.9",
         {"CUDA", "cuDNN", "Tensor Cores", "RT Cores"}, 736.0},
        {"NVIDIA GeForce RTX 4080", GpuVendor::Nvidia, "Ada Lovelace", rtx4080, 9728, 320, "8.9",
         {"CUDA", "cuDNN", "Tensor Cores", "RT Cores"}, 717.0},
        {"NVIDIA GeForce RTX 5090", GpuVendor::Nvidia, "Blackwell", none, 21760, none, none,
         {"CUDA", "cuDNN", "Tensor Cores", "RT Cores"}, 1792.0},
        {"NVIDIA GeForce GTX 1060 3GB", GpuVendor::Nvidia, "Pascal", Tflops{{4.4, 4.4}}, 1152, 120, "6.1",
         {"CUDA", "cuDNN"}, 192.0},
        {"NVIDIA GeForce GTX 1060 6GB", GpuVendor::Nvidia, "Pascal", Tflops{{4.4, 4.4}}, 1280, 120, "6.1",
         {"CUDA", "cuDNN"}, 192.0},
        {"NVIDIA GeForce GTX 1060", GpuVendor::Nvidia, "Pascal", Tflops{{4.4, 4.4}}, 1280, 120, "6.1",
         {"CUDA", "cuDNN"}, 192.0},
        // "GTX 16" earns the RTX feature names; no TFLOPS row, no bandwidth row.
        {"NVIDIA GeForce GTX 1650", GpuVendor::Nvidia, "Turing", none, 896, 75, "7.5",
         {"CUDA", "cuDNN", "Tensor Cores", "RT Cores"}, none},
        // "950" inside "6950" matches the Maxwell rows; RX 6000 is not written in the name.
        {"AMD Radeon RX 6950 XT", GpuVendor::Amd, "Maxwell", none, 768, none, none, {"ROCm"}, none},
        {"AMD Radeon RX 7900 XTX", GpuVendor::Amd, none, none, none, none, none, {"ROCm"}, 960.0},
        {"AMD Radeon RX 7900 XT", GpuVendor::Amd, none, none, none, none, none, {"ROCm"}, 800.0},
        {"AMD Radeon RX 6000 Series", GpuVendor::Amd, none, none, none, none, none, {"ROCm", "RDNA"}, none},
        {"Intel Arc A770 Graphics", GpuVendor::Intel, none, none, none, none, none, {"oneAPI", "Xe Cores"},
         512.0},
        {"Intel Arc A770 16GB", GpuVendor::Intel, none, none, none, none, none, {"oneAPI", "Xe Cores"}, 560.0},
        {"Intel UHD Graphics 770", GpuVendor::Intel, none, none, none, none, none, {"oneAPI"}, none},
        {"AMD Radeon RX 6800", GpuVendor::Amd, none, none, none, none, none, {"ROCm"}, 512.0},
        // Tables apply to every vendor; compute capability only to NVIDIA.
        {"Some RTX 3060 Clone", GpuVendor::Unknown, "Ampere", Tflops{{12.7, 25.4}}, 3584, 170, none, {}, 360.0},
        {"Apple M2 Max", GpuVendor::Apple, none, none, none, none, none, {}, 400.0},
        {"GeForce rtx 4090 in lower case", GpuVendor::Nvidia, "Ada Lovelace", Tflops{{82.6, 165.2}}, 16384, 450,
         "8.9", {"CUDA", "cuDNN"}, 1008.0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The vendor is passed to the spec lookup, while bandwidth is keyed by the name alone.
        // That is why bandwidth appears even for an Unknown-vendor name and for a vendor with no
        // other fields.
        const GpuSpec spec = lookup_gpu_spec(c.name, c.vendor);
        EXPECT_EQ(spec.architecture, c.family);
        EXPECT_EQ(spec.tflops, c.tflops);
        EXPECT_EQ(spec.cuda_cores, c.cores);
        EXPECT_EQ(spec.tdp_watts, c.tdp);
        EXPECT_EQ(spec.compute_capability, c.compute);
        EXPECT_EQ(spec.features, c.features);
        EXPECT_EQ(memory_bandwidth_gbps(c.name), c.bandwidth);
    }
}

TEST(GpuTables, VendorsAndSoftwareAdapters) {
    // Vendor comes from the PCI vendor id alone. Two different ids map to the same AMD vendor, and
    // an unlisted id gives Unknown.
    EXPECT_EQ(gpu_vendor_from_pci_id(0x10DE), GpuVendor::Nvidia);
    EXPECT_EQ(gpu_vendor_from_pci_id(0x1002), GpuVendor::Amd);
    EXPECT_EQ(gpu_vendor_from_pci_id(0x1022), GpuVendor::Amd);
    EXPECT_EQ(gpu_vendor_from_pci_id(0x8086), GpuVendor::Intel);
    EXPECT_EQ(gpu_vendor_from_pci_id(0x106B), GpuVendor::Apple);
    EXPECT_EQ(gpu_vendor_from_pci_id(0x1AF4), GpuVendor::Unknown);
    EXPECT_TRUE(is_software_adapter("Microsoft Basic Render Driver"));
    EXPECT_TRUE(is_software_adapter("Software Rasterizer"));
    EXPECT_FALSE(is_software_adapter("software rasterizer"));  // the rule is case-sensitive
}

// The software adapter is dropped, yet primary goes to the first GPU kept, which carries index 1.
// Names come from the bracketed part of the PCI device name when there is one. Failing that, they
// are built from the vendor name and the device id in hex, or from both ids when there are no
// names at all.
TEST(GpuDetection, NamesSkipsAndIndexes) {
    auto adapter = [](std::uint16_t vendor, std::uint16_t device, platform::PciNames names) {
        platform::DisplayAdapterFacts a;
        a.pci.address = "0000:0b:00.0";
        a.pci.vendor = vendor;
        a.pci.device = device;
        a.pci_names = std::move(names);
        return a;
    };
    std::vector<platform::DisplayAdapterFacts> adapters = {
        adapter(0x1234, 0x1111, {"Software Corp.", "Basic Display"}),  // skipped, index 0 used up
        adapter(0x1002, 0x73a5, {"Advanced Micro Devices, Inc. [AMD/ATI]", "Navi 21 [Radeon RX 6950 XT]"}),
        adapter(0x8086, 0xa780, {"Intel Corporation", "Intel UHD Graphics 770"}),
        adapter(0x1a03, 0x2000, {"ASPEED Technology, Inc.", std::nullopt}),
        adapter(0xabcd, 0x0001, {}),
    };
    // VRAM bytes divide by 2^30 into vram_gb, so 8 << 30 gives 8.0.
    adapters[1].pci.vram_total_bytes = 8ull << 30;
    adapters[2].nvml = platform::NvmlDeviceFacts{"From NVML", 4ull << 30};  // the library wins when it answers
    const auto gpus = gpus_from_facts(adapters);
    ASSERT_EQ(gpus.size(), 4u);
    EXPECT_EQ(gpus[0].index, 1u);
    EXPECT_TRUE(gpus[0].is_primary);
    EXPECT_EQ(gpus[0].name, "AMD Radeon RX 6950 XT");
    EXPECT_EQ(gpus[0].vram_gb, 8.0);
    EXPECT_EQ(gpus[0].pci_info.bus, "0B:00.0");
    EXPECT_FALSE(gpus[1].is_primary);
    EXPECT_EQ(gpus[1].name, "From NVML");
    EXPECT_EQ(gpus[1].vram_gb, 4.0);
    EXPECT_EQ(gpus[2].name, "ASPEED Technology, Inc. Device 2000");
    EXPECT_EQ(gpus[3].name, "Vendor ABCD Device 0001");
    // With no VRAM source, the size is reported as 0.0 rather than left empty.
    EXPECT_EQ(gpus[3].vram_gb, 0.0);
}

// The bracketed part already begins with the vendor word, so it is used alone. In the 6950 case
// the vendor word was prefixed to the bracketed part instead.
TEST(GpuDetection, AVendorPrefixIsNotRepeated) {
    platform::DisplayAdapterFacts a;
    a.pci.vendor = 0x8086;
    a.pci_names = {"Intel Corporation", "Alder Lake-S GT1 [Intel UHD Graphics 770]"};
    EXPECT_EQ(adapter_name(a), "Intel UHD Graphics 770");
}

// Ids print as four upper-case hex digits. From the 32-bit subsystem id 0x0000001a, the low half
// gives vendor 001A, and the zero high half gives no subsystem device id here.
TEST(GpuDetection, IdTextsAreUpperCaseHexPaddedToFour) {
    const GpuInfo g = make_gpu_info({.index = 0,
                                     .name = "x",
                                     .vendor_id = 0x10de,
                                     .device_id = 0x2684,
                                     .subsystem_id = 0x0000001a,
                                     .bus = "01:00.0"});
    EXPECT_EQ(g.pci_info.vendor_id, "10DE");
    EXPECT_EQ(g.pci_info.device_id, "2684");
    EXPECT_EQ(g.pci_info.subsystem_vendor_id, "001A");
    EXPECT_FALSE(g.pci_info.subsystem_device_id);
    // The bus text drops the four-digit domain and upper-cases the hex.
    EXPECT_EQ(pci_bus_text("0000:0a:1f.7"), "0A:1F.7");
}

}  // namespace
}  // namespace corvalite
