#pragma once
// The inference library's devices, as the benchmark reports and chooses them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalite::inference {

/// The kind of an inference device.
enum class DeviceType { Cpu, Gpu, IntegratedGpu, Accelerator, Unknown };

/// One device the inference library offers, in the library's order.
struct InferenceDevice {
    std::size_t index = 0;
    std::string name;
    std::string description;
    std::string backend_name;  ///< e.g. "CPU" or "Vulkan"
    DeviceType type = DeviceType::Unknown;
    std::size_t free_bytes = 0;
    std::size_t total_bytes = 0;

    friend bool operator==(const InferenceDevice&, const InferenceDevice&) = default;
};

/// The word printed for a device type: "Cpu", "Gpu", "IntegratedGpu", "Accelerator", "Unknown".
std::string_view device_type_label(DeviceType type);

/// True for the types that can carry the model: accelerator, GPU and integrated GPU.
bool is_accelerator_type(DeviceType type);

/// The devices of the library's registered backends.
std::vector<InferenceDevice> list_inference_devices();

/// Index into `devices` of the first accelerator device, if any.
std::optional<std::size_t> first_accelerator(const std::vector<InferenceDevice>& devices);

}  // namespace corvalite::inference
