// A stand-in for NVIDIA's management library (libnvidia-ml.so.1), for tests. It knows the
// devices listed in FAKE_NVML_DEVICES, read when it is initialised:
//
//   "<pci bus id>|<name>|<memory bytes>;..."   e.g. "0000:01:00.0|NVIDIA GeForce RTX 4090|25769803776"
//
// An empty name or memory field makes that query unsupported for the device. Without the
// variable the initialisation fails, as it does when no NVIDIA driver is loaded. When
// FAKE_NVML_CALLS names a file, one line is appended to it on loading and on every call.
//
// The entry points keep the C signatures the program declares for the real library.

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Return codes of the real library.
constexpr int kSuccess = 0;
constexpr int kUninitialized = 1;
constexpr int kInvalidArgument = 2;
constexpr int kNotSupported = 3;
constexpr int kNotFound = 6;
constexpr int kInsufficientSize = 7;
constexpr int kDriverNotLoaded = 9;

struct Device {
    std::string bus_id;
    std::string name;
    std::string memory;  // decimal bytes; empty: not supported
};

std::vector<Device> g_devices;
bool g_initialised = false;

void log_call(const std::string& line) {
    const char* path = std::getenv("FAKE_NVML_CALLS");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

std::vector<Device> parse_devices(const std::string& table) {
    std::vector<Device> devices;
    for (const std::string& entry : split(table, ';')) {
        const auto fields = split(entry, '|');
        if (fields.size() != 3 || fields[0].empty()) continue;
        devices.push_back({fields[0], fields[1], fields[2]});
    }
    return devices;
}

__attribute__((constructor)) void on_load() { log_call("load"); }

}  // namespace

struct nvmlDevice_st;
using nvmlDevice_t = nvmlDevice_st*;
struct nvmlMemory_t {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};

extern "C" {

int nvmlInit_v2() {
    log_call("nvmlInit_v2");
    const char* table = std::getenv("FAKE_NVML_DEVICES");
    if (table == nullptr) return kDriverNotLoaded;
    g_devices = parse_devices(table);
    g_initialised = true;
    return kSuccess;
}

int nvmlShutdown() {
    log_call("nvmlShutdown");
    if (!g_initialised) return kUninitialized;
    g_initialised = false;
    g_devices.clear();
    return kSuccess;
}

int nvmlDeviceGetHandleByPciBusId_v2(const char* bus_id, nvmlDevice_t* device) {
    log_call(std::string("nvmlDeviceGetHandleByPciBusId_v2 ") + (bus_id ? bus_id : "(null)"));
    if (!g_initialised) return kUninitialized;
    if (bus_id == nullptr || device == nullptr) return kInvalidArgument;
    for (Device& d : g_devices) {
        if (::strcasecmp(d.bus_id.c_str(), bus_id) == 0) {
            *device = reinterpret_cast<nvmlDevice_t>(&d);
            return kSuccess;
        }
    }
    return kNotFound;
}

int nvmlDeviceGetName(nvmlDevice_t device, char* name, unsigned length) {
    log_call("nvmlDeviceGetName");
    if (!g_initialised) return kUninitialized;
    if (device == nullptr || name == nullptr) return kInvalidArgument;
    const Device& d = *reinterpret_cast<const Device*>(device);
    if (d.name.empty()) return kNotSupported;
    if (d.name.size() + 1 > length) return kInsufficientSize;
    std::memcpy(name, d.name.c_str(), d.name.size() + 1);
    return kSuccess;
}

int nvmlDeviceGetMemoryInfo(nvmlDevice_t device, nvmlMemory_t* memory) {
    log_call("nvmlDeviceGetMemoryInfo");
    if (!g_initialised) return kUninitialized;
    if (device == nullptr || memory == nullptr) return kInvalidArgument;
    const Device& d = *reinterpret_cast<const Device*>(device);
    if (d.memory.empty()) return kNotSupported;
    char* end = nullptr;
    const unsigned long long total = std::strtoull(d.memory.c_str(), &end, 10);
    if (end == nullptr || *end != '\0') return kNotSupported;
    memory->total = total;
    memory->free = total;
    memory->used = 0;
    return kSuccess;
}

}  // extern "C"
