#pragma once
// The stand-in NVIDIA management library of the tests (support/fake_nvml/): where it is,
// and the environment that makes the program load it or go without.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace corvalite::testing {

/// The desktop fixture's RTX 4090 as the driver reports it: 24 GiB at 0000:01:00.0.
inline constexpr const char* kDesktopNvmlDevices = "0000:01:00.0|NVIDIA GeForce RTX 4090|25769803776";

/// The stand-in libnvidia-ml.so.1 built for the tests.
std::filesystem::path fake_nvml_library();

/// Environment changes that make the program load the stand-in, answering for `devices`
/// ("<bus id>|<name>|<bytes>;..."); without devices its initialisation fails like a
/// machine whose driver is not loaded. `calls`, when given, receives one line per call.
std::map<std::string, std::optional<std::string>> fake_nvml_env(
    std::optional<std::string> devices, std::optional<std::filesystem::path> calls = std::nullopt);

/// Environment changes that keep the stand-in off the loader's path.
std::map<std::string, std::optional<std::string>> no_nvml_env();

/// True when this machine has a real libnvidia-ml.so.1 that the program would load
/// even without the stand-in.
bool system_nvml_present();

}  // namespace corvalite::testing
