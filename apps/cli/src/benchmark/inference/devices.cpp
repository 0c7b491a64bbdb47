/*
 * Turns the ggml backend registry into plain InferenceDevice records. Each device is read in the
 * library's order, its properties are copied with null strings made empty, and the library's
 * device type is mapped onto DeviceType. first_accelerator then picks the earliest record whose
 * type can carry the model, and device_type_label gives the word printed for it.
 */
#include "benchmark/inference/devices.hpp"

#include <ggml-backend.h>

namespace corvalite::inference {
namespace {

DeviceType from_ggml(enum ggml_backend_dev_type type) {
    switch (type) {
        case GGML_BACKEND_DEVICE_TYPE_CPU: return DeviceType::Cpu;
        case GGML_BACKEND_DEVICE_TYPE_GPU: return DeviceType::Gpu;
        case GGML_BACKEND_DEVICE_TYPE_IGPU: return DeviceType::IntegratedGpu;
        case GGML_BACKEND_DEVICE_TYPE_ACCEL: return DeviceType::Accelerator;
        // Any other library type value maps to Unknown.
        default: return DeviceType::Unknown;
    }
}

// Null property strings become empty strings so the records never hold a null.
std::string text_or_empty(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

std::string_view device_type_label(DeviceType type) {
    switch (type) {
        case DeviceType::Cpu: return "Cpu";
        case DeviceType::Gpu: return "Gpu";
        case DeviceType::IntegratedGpu: return "IntegratedGpu";
        case DeviceType::Accelerator: return "Accelerator";
        // Unknown falls out of the switch, so the fallback return also covers values outside the
        // enum.
        case DeviceType::Unknown: break;
    }
    return "Unknown";
}

bool is_accelerator_type(DeviceType type) {
    return type == DeviceType::Gpu || type == DeviceType::IntegratedGpu || type == DeviceType::Accelerator;
}

std::vector<InferenceDevice> list_inference_devices() {
    std::vector<InferenceDevice> devices;
    const std::size_t count = ggml_backend_dev_count();
    for (std::size_t i = 0; i < count; ++i) {
        ggml_backend_dev_t dev = ggml_backend_dev_get(i);
        // The properties are zero-initialised before the library fills them.
        ggml_backend_dev_props props{};
        ggml_backend_dev_get_props(dev, &props);
        InferenceDevice d;
        d.index = i;
        d.name = text_or_empty(props.name);
        d.description = text_or_empty(props.description);
        d.backend_name = text_or_empty(ggml_backend_reg_name(ggml_backend_dev_backend_reg(dev)));
        d.type = from_ggml(props.type);
        // Memory sizes are kept in bytes; the console lines receive megabytes.
        d.free_bytes = props.memory_free;
        d.total_bytes = props.memory_total;
        devices.push_back(std::move(d));
    }
    return devices;
}

// Returns a position in `devices`, which matches the library index when the vector comes from
// list_inference_devices.
std::optional<std::size_t> first_accelerator(const std::vector<InferenceDevice>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (is_accelerator_type(devices[i].type)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace corvalite::inference
