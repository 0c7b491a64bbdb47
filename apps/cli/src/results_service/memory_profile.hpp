#pragma once
// How much memory a language model can use on this machine, by its memory architecture.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// How the GPU reaches the memory a model is held in.
enum class MemoryArchitecture { UnifiedApple, IntegratedShared, DedicatedDiscrete, Unknown };

/// The architecture's text, as documents and the console show it: "unified_apple",
/// "integrated_shared", "dedicated_discrete" or "unknown".
constexpr std::string_view memory_architecture_text(MemoryArchitecture architecture) {
    constexpr std::string_view kTexts[] = {"unified_apple", "integrated_shared", "dedicated_discrete", "unknown"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(MemoryArchitecture::Unknown) + 1);
    return kTexts[static_cast<std::size_t>(architecture)];
}

/// The machine's memory class and the memory a model may take, in GB.
struct MemoryProfile {
    std::optional<double> unified_memory_total_gb;  ///< only for unified Apple memory
    MemoryArchitecture memory_architecture = MemoryArchitecture::Unknown;
    bool is_unified_memory = false;
    double effective_model_memory_gb = 0;
    friend bool operator==(const MemoryProfile&, const MemoryProfile&) = default;
};

/// Classifies the memory by the first GPU's vendor and name, the system and the memory
/// sizes (first matching rule wins), and derives the effective model memory.
MemoryProfile classify_memory_architecture(const HardwareInfo& hardware);

}  // namespace corvalite::results_service
