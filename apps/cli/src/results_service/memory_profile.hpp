#pragma once
// How much memory a language model can use on this machine, by its memory architecture.

#include <optional>
#include <string>

#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// The machine's memory class and the memory a model may take, in GB.
struct MemoryProfile {
    std::optional<double> unified_memory_total_gb;  ///< only for "unified_apple"
    std::string memory_architecture;  ///< "unified_apple", "integrated_shared", "dedicated_discrete", "unknown"
    bool is_unified_memory = false;
    double effective_model_memory_gb = 0;
    friend bool operator==(const MemoryProfile&, const MemoryProfile&) = default;
};

/// Classifies the memory by the first GPU's vendor and name, the system and the memory
/// sizes (first matching rule wins), and derives the effective model memory.
MemoryProfile classify_memory_architecture(const HardwareInfo& hardware);

}  // namespace corvalite::results_service
