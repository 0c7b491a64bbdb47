/*
 * Classifies the machine's memory by the first GPU, the OS and CPU names and the total RAM, then
 * derives how much of it a model may use. classify picks the architecture by first-match rules;
 * classify_memory_architecture applies one formula per architecture and rounds the result to a
 * tenth of a GB.
 */
#include "results_service/memory_profile.hpp"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "common/number_text.hpp"
#include "detect/text_match.hpp"

namespace corvalite::results_service {
namespace {

bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
    for (std::string_view needle : needles)
        if (contains(text, needle)) return true;
    return false;
}

MemoryArchitecture classify(const HardwareInfo& hardware) {
    using enum MemoryArchitecture;
    const GpuInfo* first = hardware.gpus.empty() ? nullptr : &hardware.gpus.front();
    const std::string name = first ? lower_for_matching(first->name) : std::string();
    if (first && first->vendor == GpuVendor::Apple) return UnifiedApple;
    // The match is on lower-cased substrings, so any GPU name containing "m1" to "m4" counts as
    // Apple.
    if (first && contains_any(name, {"apple", "m1", "m2", "m3", "m4"})) return UnifiedApple;
    if (contains(lower_for_matching(hardware.system.os_name), "mac") &&
        contains(lower_for_matching(hardware.cpu.brand), "apple"))
        return UnifiedApple;
    if (first && first->vendor == GpuVendor::Intel) return IntegratedShared;
    if (first && contains_any(name, {"iris", "uhd", "integrated", "radeon graphics"})) return IntegratedShared;
    if (first && first->vram_gb > 0) return DedicatedDiscrete;
    // Without a GPU with VRAM but with known RAM, the memory is treated as shared.
    if (hardware.memory.total_gb > 0) return IntegratedShared;
    return Unknown;
}

// "The smaller/larger of" ignores a NaN operand, as IEEE minNum/maxNum do.
double shared_memory_gb(double total) { return std::fmin(0.35 * total, std::fmax(total - 8.0, 0.0)); }
// Leaves 1.5 GB of VRAM free: 8 GB of VRAM gives 6.5, and anything under 1.5 gives 0.
double discrete_memory_gb(double vram) { return std::fmax(vram - 1.5, 0.0); }

// The reserve grows with the rounded total: 16 GB keeps 6, 64 keeps 8, 96 keeps 12, anything above
// 128 keeps 16.
double unified_reserve_gb(double rounded_total) {
    if (rounded_total <= 32) return 6;
    if (rounded_total <= 64) return 8;
    if (rounded_total <= 128) return 12;
    return 16;
}

}  // namespace

MemoryProfile classify_memory_architecture(const HardwareInfo& hardware) {
    MemoryProfile profile;
    profile.memory_architecture = classify(hardware);
    const double total = hardware.memory.total_gb;
    const double vram = hardware.gpus.empty() ? 0.0 : hardware.gpus.front().vram_gb;
    double effective = 0;
    if (profile.memory_architecture == MemoryArchitecture::UnifiedApple) {
        const double rounded = round_to_tenth(total);
        // For 16 GB: min(11.2, 10) = 10; for 64 GB: min(44.8, 56) = 44.8.
        effective = std::fmin(0.7 * rounded, std::fmax(rounded - unified_reserve_gb(rounded), 0.0));
        profile.unified_memory_total_gb = rounded;
        profile.is_unified_memory = true;
    } else if (profile.memory_architecture == MemoryArchitecture::IntegratedShared) {
        // For 32 GB: min(11.2, 24) = 11.2; for 12 GB: min(4.2, 4) = 4.
        effective = shared_memory_gb(total);
    } else if (profile.memory_architecture == MemoryArchitecture::DedicatedDiscrete || vram > 0) {
        effective = discrete_memory_gb(vram);
    } else {
        effective = shared_memory_gb(total);
    }
    profile.effective_model_memory_gb = round_to_tenth(effective);
    return profile;
}

}  // namespace corvalite::results_service
