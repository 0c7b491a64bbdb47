#include "benchmark/inference/backend_capability.hpp"

#include "benchmark/pass_rules.hpp"

// The build passes how the inference library was configured; a library of unknown
// make counts as CPU-only.
#ifndef CORVALITE_LLAMA_VULKAN
#define CORVALITE_LLAMA_VULKAN 0
#endif

namespace corvalite::inference {

bool library_built_with_vulkan() { return CORVALITE_LLAMA_VULKAN != 0; }

std::string_view build_backend_capability_text() {
    return benchmark::backend_capability_text(library_built_with_vulkan());
}

}  // namespace corvalite::inference
