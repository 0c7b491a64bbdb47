/*
 * Loads NVIDIA's management library at run time with dlopen, resolves its entry points by name,
 * and asks it about each given PCI address between one init and one shutdown. Init, shutdown and
 * the bus-id lookup are required. Name and memory lookups are optional, so a missing one leaves
 * that field absent while the address still gets an entry. Once it has been opened, the library is
 * closed again before returning.
 */
#include "platform/nvml_reader.hpp"

#include <dlfcn.h>
#include <cstring>

namespace corvalite::platform {
namespace {

// The few entry points used, declared by their documented C signatures so that the
// program builds and runs without the NVIDIA driver installed.
using nvmlReturn_t = int;
using nvmlDevice_t = struct nvmlDevice_st*;
// Must match the library's layout field for field, since the library writes into it.
struct nvmlMemory_t {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};
constexpr nvmlReturn_t kNvmlSuccess = 0;
constexpr unsigned kNameBufferSize = 96;  // NVML_DEVICE_NAME_V2_BUFFER_SIZE

using InitFn = nvmlReturn_t (*)();
using ShutdownFn = nvmlReturn_t (*)();
using HandleByBusIdFn = nvmlReturn_t (*)(const char*, nvmlDevice_t*);
using GetNameFn = nvmlReturn_t (*)(nvmlDevice_t, char*, unsigned);
using GetMemoryFn = nvmlReturn_t (*)(nvmlDevice_t, nvmlMemory_t*);

template <class Fn>
Fn symbol(void* lib, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(lib, name));
}

}  // namespace

std::map<std::string, NvmlDeviceFacts> query_nvml(const std::vector<std::string>& pci_addresses,
                                                  const std::string& library) {
    std::map<std::string, NvmlDeviceFacts> facts;
    if (pci_addresses.empty()) return facts;
    void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return facts;
    const auto init = symbol<InitFn>(lib, "nvmlInit_v2");
    const auto shutdown = symbol<ShutdownFn>(lib, "nvmlShutdown");
    const auto by_bus = symbol<HandleByBusIdFn>(lib, "nvmlDeviceGetHandleByPciBusId_v2");
    const auto get_name = symbol<GetNameFn>(lib, "nvmlDeviceGetName");
    const auto get_memory = symbol<GetMemoryFn>(lib, "nvmlDeviceGetMemoryInfo");
    // The && order calls init only when the required entry points exist; shutdown below runs only
    // after init succeeded.
    if (init && shutdown && by_bus && init() == kNvmlSuccess) {
        for (const auto& address : pci_addresses) {
            nvmlDevice_t device = nullptr;
            if (by_bus(address.c_str(), &device) != kNvmlSuccess) continue;
            NvmlDeviceFacts f;
            char name[kNameBufferSize] = {};
            if (get_name && get_name(device, name, kNameBufferSize) == kNvmlSuccess)
                f.name = std::string(name, ::strnlen(name, kNameBufferSize));
            nvmlMemory_t memory{};
            if (get_memory && get_memory(device, &memory) == kNvmlSuccess) f.memory_total_bytes = memory.total;
            // With a repeated address the first entry stays, since emplace does not overwrite.
            facts.emplace(address, std::move(f));
        }
        shutdown();
    }
    ::dlclose(lib);
    return facts;
}

}  // namespace corvalite::platform
