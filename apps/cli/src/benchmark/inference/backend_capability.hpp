#pragma once
// What the linked inference library can run on, as the benchmark reports it.

#include <string_view>

namespace corvalite::inference {

/// True when the inference library was built with its Vulkan backend.
bool library_built_with_vulkan();

/// "Vulkan GPU" for a library built with Vulkan, else "CPU".
std::string_view build_backend_capability_text();

}  // namespace corvalite::inference
