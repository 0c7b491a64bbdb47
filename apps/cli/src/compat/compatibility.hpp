#pragma once
// The compatibility estimate behind `check`: memory fit, hardware tier, a rough speed
// figure, the usable context length and a confidence, all in 32-bit float arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/model_info.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite {

/// The hardware tier by total video memory, best first.
enum class HardwareTier { S, A, B, C, D };

/// The tier's letter, as results name it: "S", "A", "B", "C" or "D".
std::string_view tier_letter(HardwareTier tier);

/// The verdict for one model; fields in the order of its JSON form.
struct CompatibilityResult {
    std::string model_name;
    std::string model_id;
    bool is_compatible = false;
    HardwareTier tier = HardwareTier::D;
    float required_vram_gb = 0.0f;
    float available_vram_gb = 0.0f;
    std::uint32_t estimated_tokens_per_sec = 0;
    std::optional<std::string> recommended_quantization;
    std::optional<std::uint32_t> max_context_size;
    std::optional<std::string> incompatibility_reason;
    float confidence = 0.0f;
    friend bool operator==(const CompatibilityResult&, const CompatibilityResult&) = default;
};

/// Parameter count in billions from a size text ("8B" 8, "3.8B" 3.8, "8x7B" 14); 7 when unreadable.
float parse_param_billions(std::string_view text);

/// Speed factor of a quantisation label (exact, case-sensitive); 0.85 for any other or none.
float quantization_factor(const std::optional<std::string>& label);

/// Total video memory of all GPUs, summed in 32-bit float in list order (0 without GPUs).
float total_vram_gb(const HardwareInfo& hardware);

/// Hardware tier of a total video memory: S (>= 80), A (>= 24), B (>= 12), C (>= 8), else D.
HardwareTier hardware_tier(float total_vram_gb);

/// The largest context size not above `limit`, else the first one; nothing for an empty list.
std::optional<std::uint32_t> max_context_for(const std::vector<std::uint32_t>& context_sizes, std::uint64_t limit);

/// The verdict for one model on this hardware.
CompatibilityResult estimate_compatibility(const HardwareInfo& hardware, const ModelInfo& model);

/// True when `a` is listed before `b`: incompatible before compatible, then faster first.
bool compare_compat_results(const CompatibilityResult& a, const CompatibilityResult& b);

/// Stable sort by compare_compat_results (equal results keep their order).
void sort_compat_results(std::vector<CompatibilityResult>& results);

/// What `check` lists for a query: the selected entries' verdicts in selection order, sorted,
/// and without the incompatible ones unless `show_all`.
std::vector<CompatibilityResult> check_results(const HardwareInfo& hardware, std::string_view query, bool show_all);

}  // namespace corvalite
