/*
 * Builds the variable texts of the `models` and `check` output with fmt. Each function fills one
 * fixed pattern and applies no styling, so callers pass in pieces already rendered with or without
 * colour. Numbers arrive as ready-made text where their form matters (one decimal or shortest
 * float), and the caller chooses that form.
 */
#include "compat/compat_messages.hpp"

#include <fmt/format.h>

namespace corvalite::compat_text {

std::string insufficient_vram(std::string_view need_gb, std::string_view have_gb) {
    return fmt::format("Insufficient VRAM: need {}GB, have {}GB", need_gb, have_gb);
}

std::string models_total(std::size_t count) { return fmt::format("Total models: {}", count); }

std::string model_line(std::string_view bullet, std::string_view name, std::string_view description) {
    // Ends with a newline, like the VRAM and quantisation lines, because the model list appends
    // these lines directly one after another.
    return fmt::format("{} {} - {}\n", bullet, name, description);
}

std::string vram_line(std::string_view branch, std::string_view vram_gb) {
    return fmt::format("  {} VRAM: {} GB\n", branch, vram_gb);
}

std::string quant_line(std::string_view branch, std::string_view quantization) {
    return fmt::format("  {} Recommended: {}\n", branch, quantization);
}

std::string checking_for(std::string_view query_label) {
    return fmt::format("\n[STEP] Checking compatibility for: {}\n", query_label);
}

std::string table_row(std::string_view name, std::string_view status, std::string_view tier, std::string_view vram_gb,
                      std::uint32_t tokens_per_sec) {
    // The VRAM cell is right-aligned to five columns and the speed to eight. The name arrives
    // already cut and padded by the caller, so this function adds only the separators.
    return fmt::format("{} | {} |  {}  | {:>5} | {:>8}\n", name, status, tier, vram_gb, tokens_per_sec);
}

std::string compatible_title(std::size_t count) { return fmt::format("\n{} Compatible Models\n", count); }

// Begins with two newlines, one more than the compatible title, which leaves an empty line after
// the last compatible block.
std::string incompatible_title(std::size_t count) { return fmt::format("\n\n{} Incompatible Models\n", count); }

std::string result_heading(std::string_view mark, std::string_view name) {
    return fmt::format("\n{} {}\n", mark, name);
}

// Bare values without a newline, meant to be placed after a label by the caller's row layout.
std::string required_value(std::string_view vram_gb) { return fmt::format("{} GB VRAM", vram_gb); }

std::string performance_value(std::uint32_t tokens_per_sec) { return fmt::format("{} tokens/sec", tokens_per_sec); }

std::string context_value(std::uint32_t tokens) { return fmt::format("{} tokens", tokens); }

// Unlike insufficient_vram, this form puts blanks before "GB" and uses "Need"/"have" without a
// leading reason word.
std::string shortfall_value(std::string_view need_gb, std::string_view have_gb) {
    return fmt::format("Need {} GB, have {} GB", need_gb, have_gb);
}

}  // namespace corvalite::compat_text
