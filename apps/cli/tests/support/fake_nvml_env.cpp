/*
 * Finds the fake NVIDIA management library built for the tests and builds environment maps for
 * child processes. One map puts that library's folder on the loader path along with a device table
 * and an optional call log. The other sets all three names to nullopt. system_nvml_present checks
 * the test process itself for a real library.
 */
#include "support/fake_nvml_env.hpp"

#include <dlfcn.h>

namespace corvalite::testing {

std::filesystem::path fake_nvml_library() {
    return std::filesystem::path(CORVALITE_FAKE_NVML_DIR) / "libnvidia-ml.so.1";
}

// A devices value of nullopt stays nullopt in the map, and so does a missing calls path; only
// LD_LIBRARY_PATH always carries a value.
std::map<std::string, std::optional<std::string>> fake_nvml_env(std::optional<std::string> devices,
                                                                std::optional<std::filesystem::path> calls) {
    return {
        {"LD_LIBRARY_PATH", std::string(CORVALITE_FAKE_NVML_DIR)},
        {"FAKE_NVML_DEVICES", std::move(devices)},
        {"FAKE_NVML_CALLS", calls ? std::optional<std::string>(calls->string()) : std::nullopt},
    };
}

std::map<std::string, std::optional<std::string>> no_nvml_env() {
    return {{"LD_LIBRARY_PATH", std::nullopt}, {"FAKE_NVML_DEVICES", std::nullopt}, {"FAKE_NVML_CALLS", std::nullopt}};
}

bool system_nvml_present() {
    // RTLD_NOW resolves every symbol during the open, so a library that loads but lacks symbols
    // counts as absent. Only presence matters, so the handle is closed right away.
    void* lib = ::dlopen("libnvidia-ml.so.1", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    ::dlclose(lib);
    return true;
}

}  // namespace corvalite::testing
