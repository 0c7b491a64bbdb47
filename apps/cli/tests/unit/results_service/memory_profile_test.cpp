// The memory class of a machine and the memory a model may use on it.

#include <gtest/gtest.h>

#include <limits>

#include "results_service/memory_profile.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using testing::gpu;

// One classification case: the machine inputs for classify_memory_architecture and the whole
// profile expected back; name is streamed into a failed comparison to tell cases apart.
struct MemoryCase {
    const char* name;
    std::vector<GpuInfo> gpus;
    double total_gb;
    std::string os_name, cpu_brand;
    MemoryProfile expected;
};

// Fills only the GPUs, total memory, OS name and CPU brand; every other field keeps its default,
// so each case varies just these four inputs.
HardwareInfo machine(const MemoryCase& c) {
    HardwareInfo h;
    h.gpus = c.gpus;
    h.memory.total_gb = c.total_gb;
    h.system.os_name = c.os_name;
    h.cpu.brand = c.cpu_brand;
    return h;
}

// Unified profiles report the total and is_unified true; the shared and discrete helpers report no
// total and false, so only the effective figure differs among them. Totals are expected rounded to
// one decimal, half away from zero: 16.04 becomes 16.0 and 8.25 becomes 8.3.
MemoryProfile unified(double total, double effective) {
    return {total, MemoryArchitecture::UnifiedApple, true, effective};
}
MemoryProfile shared(double effective) {
    return {std::nullopt, MemoryArchitecture::IntegratedShared, false, effective};
}
MemoryProfile discrete(double effective) {
    return {std::nullopt, MemoryArchitecture::DedicatedDiscrete, false, effective};
}

// Shared figures fit the smaller of 35% of RAM and RAM minus 8, floored at zero: 16 GB gives 5.6,
// 10 GB gives 2.0, 6 GB gives 0.0. Discrete figures fit VRAM minus 1.5: 12 GB gives 10.5, 1 GB
// gives 0.0.
TEST(MemoryProfile, ClassesAndEffectiveMemory) {
    // A NaN total with no GPU is expected to give the same Unknown profile as a zero total.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Order the cases fix: an Apple vendor, m1 anywhere in the lowercased GPU name, or a macOS
    // with an Apple CPU gives unified memory; an Intel vendor or an integrated-looking name gives
    // shared even with VRAM; only the first GPU is looked at; a GPU with zero VRAM falls back to
    // system memory.
    const MemoryCase cases[] = {
        {"no GPU uses the system memory", {}, 16.0, "", "", shared(5.6)},
        {"small memory keeps the whole-minus-8 rule", {}, 10.0, "", "", shared(2.0)},
        {"below 8 GB nothing is left", {}, 6.0, "", "", shared(0.0)},
        {"discrete NVIDIA", {gpu("NVIDIA GeForce RTX 3060", GpuVendor::Nvidia, 12.0)}, 32.0, "", "", discrete(10.5)},
        {"discrete with under 1.5 GB",
         {gpu("NVIDIA GeForce GT 710", GpuVendor::Nvidia, 1.0)},
         8.0,
         "",
         "",
         discrete(0.0)},
        {"Intel vendor before the memory rule",
         {gpu("Intel Arc A770", GpuVendor::Intel, 2.0)},
         32.0,
         "",
         "",
         shared(11.2)},
        {"Radeon Graphics by name", {gpu("AMD Radeon Graphics", GpuVendor::Amd, 0.5)}, 16.0, "", "", shared(5.6)},
        {"Iris by name", {gpu("Intel(R) Iris(R) Xe Graphics", GpuVendor::Unknown, 0.0)}, 16.0, "", "", shared(5.6)},
        {"name rules see the lower case", {gpu("INTEGRATED GPU", GpuVendor::Unknown, 4.0)}, 16.0, "", "", shared(5.6)},
        {"only the first GPU counts",
         {gpu("Intel UHD Graphics 770", GpuVendor::Unknown, 0.0),
          gpu("NVIDIA GeForce RTX 4090", GpuVendor::Nvidia, 24.0)},
         64.0,
         "",
         "",
         shared(22.4)},
        {"a GPU without memory falls to the system memory",
         {gpu("Some Adapter", GpuVendor::Amd, 0.0)},
         16.0,
         "",
         "",
         shared(5.6)},
        {"Apple vendor", {gpu("GPU", GpuVendor::Apple, 0.0)}, 16.04, "", "", unified(16.0, 10.0)},
        {"m1 inside any name wins",
         {gpu("NVIDIA Quadro M1200", GpuVendor::Nvidia, 4.0)},
         16.0,
         "",
         "",
         unified(16.0, 10.0)},
        {"mac with an Apple CPU and no GPU", {}, 32.0, "macOS 14", "Apple M3", unified(32.0, 22.4)},
        {"mac alone is not enough", {}, 16.0, "macOS 14", "Intel Core i9", shared(5.6)},
        {"reserve 8 up to 64 GB", {gpu("Apple M2 Max", GpuVendor::Apple, 0.0)}, 64.0, "", "", unified(64.0, 44.8)},
        {"reserve 12 up to 128 GB", {gpu("Apple M2 Ultra", GpuVendor::Apple, 0.0)}, 96.0, "", "", unified(96.0, 67.2)},
        {"reserve 16 above 128 GB",
         {gpu("Apple M2 Ultra", GpuVendor::Apple, 0.0)},
         192.0,
         "",
         "",
         unified(192.0, 134.4)},
        {"reserve rule on the rounded total",
         {gpu("Apple M1", GpuVendor::Apple, 0.0)},
         32.04,
         "",
         "",
         unified(32.0, 22.4)},
        {"halves round away from zero", {gpu("Apple M1", GpuVendor::Apple, 0.0)}, 8.25, "", "", unified(8.3, 2.3)},
        {"nothing known", {}, 0.0, "", "", {std::nullopt, MemoryArchitecture::Unknown, false, 0.0}},
        {"unknown memory size", {}, nan, "", "", {std::nullopt, MemoryArchitecture::Unknown, false, 0.0}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case by
    // name.
    for (const auto& c : cases) EXPECT_EQ(classify_memory_architecture(machine(c)), c.expected) << c.name;
}

}  // namespace
}  // namespace corvalite::results_service
