/*
 * Turns compatibility results and model descriptions into text: a JSON array through nlohmann's
 * ordered_json, a fixed-width table and a sectioned pretty view. Each piece of text is wrapped as
 * a Styled value and rendered at once with the caller's colour flag, so with colour off no escape
 * sequences appear. Tier cells and labels come from one table indexed by the tier enum. Numbers
 * are formatted by the shared number helpers, not here.
 */
#include "compat/compat_render.hpp"

#include <cstddef>
#include <iterator>

#include <nlohmann/json.hpp>

#include "common/float32.hpp"
#include "common/json_text.hpp"
#include "common/number_text.hpp"
#include "common/utf8.hpp"
#include "compat/compat_messages.hpp"
#include "console/lines.hpp"
#include "console/style.hpp"

namespace corvalite {
namespace {

using console::Styled;
using console::styled;

// The first `count` code points of a text.
std::string first_code_points(const std::string& text, std::size_t count) {
    std::size_t pos = 0;
    // Stops at the count or at the end of the text, whichever comes first, so a shorter text is
    // returned whole. Cutting at a code-point boundary keeps multibyte characters intact: "héllo"
    // with a count of 2 gives "hé", three bytes.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) next_code_point(text, pos);
    return text.substr(0, pos);
}

// How each tier is shown: its table cell, and its label in the pretty view with the
// label's colour. In enum order.
struct TierLook {
    std::string_view table_cell;
    std::string_view label;
    console::Color color;
    bool bold;
};
// Indexed by enum value through look_of, so the rows must stay in enum order; the static_assert
// below checks only the count. The D cell carries two blanks after its mark, unlike the other
// cells.
constexpr TierLook kTierLooks[] = {
    {"🥇 S", "S-TIER", console::Color::BrightGreen, true}, {"🥈 A", "A-TIER", console::Color::Green, false},
    {"🥉 B", "B-TIER", console::Color::Cyan, false},       {"📊 C", "C-TIER", console::Color::Yellow, false},
    {"⚠️  D", "D-TIER", console::Color::Red, false},
};
// Fails to compile when a tier is added without a row, since D is taken as the last enumerator.
static_assert(std::size(kTierLooks) == static_cast<std::size_t>(HardwareTier::D) + 1);

const TierLook& look_of(HardwareTier tier) { return kTierLooks[static_cast<std::size_t>(tier)]; }

Styled tier_label(HardwareTier tier) {
    const TierLook& look = look_of(tier);
    const Styled label = styled(std::string(look.label)).with(look.color);
    // Only the S row sets bold, so only that label is bold on top of its colour.
    return look.bold ? label.bold() : label;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const CompatibilityResult& r) {
    // Keys are listed in field order, and ordered_json keeps that order in the output. Floats pass
    // through json_float32 and optionals through json_optional rather than being stored directly.
    j = nlohmann::ordered_json{{"model_name", r.model_name},
                               {"model_id", r.model_id},
                               {"is_compatible", r.is_compatible},
                               {"tier", tier_letter(r.tier)},
                               {"required_vram_gb", json_float32(r.required_vram_gb)},
                               {"available_vram_gb", json_float32(r.available_vram_gb)},
                               {"estimated_tokens_per_sec", r.estimated_tokens_per_sec},
                               {"recommended_quantization", json_optional(r.recommended_quantization)},
                               {"max_context_size", json_optional(r.max_context_size)},
                               {"incompatibility_reason", json_optional(r.incompatibility_reason)},
                               {"confidence", json_float32(r.confidence)}};
}

std::string serialize_compatibility_result(const std::vector<CompatibilityResult>& results) {
    // Converting the vector uses the to_json above for each element.
    return pretty_json_text(nlohmann::ordered_json(results));
}

std::string render_compat_table(const std::vector<CompatibilityResult>& results, bool color) {
    std::string out = console::render(styled(std::string(compat_text::kTableHeader)).bold(), color);
    out += std::string(compat_text::kTableRule) + "\n";
    for (const CompatibilityResult& r : results) {
        const Styled status = r.is_compatible ? styled(std::string(compat_text::kPass)).green()
                                              : styled(std::string(compat_text::kFail)).red();
        // The name is cut to 30 code points and then padded to 30, so a longer name cannot widen
        // its cell. The VRAM figure gets one decimal here, while the pretty view uses the shortest
        // form.
        out += compat_text::table_row(console::pad_text(first_code_points(r.model_name, 30), console::Padding{30}),
                                      console::render(status, color), look_of(r.tier).table_cell,
                                      one_decimal(r.required_vram_gb), r.estimated_tokens_per_sec);
    }
    return out;
}

std::string render_compat_pretty(const std::vector<CompatibilityResult>& results, bool color) {
    std::size_t compatible = 0;
    for (const CompatibilityResult& r : results) compatible += r.is_compatible ? 1 : 0;
    // Counted first so both section titles can show their totals before their blocks.
    const std::size_t incompatible = results.size() - compatible;
    const std::string rule(compat_text::kPrettyRule);

    // The compatible section is always printed, so even an empty result list gives its title and
    // rule.
    std::string out = console::render(styled(compat_text::compatible_title(compatible)).bold().green(), color);
    out += console::render(styled(rule).green(), color) + "\n";
    for (const CompatibilityResult& r : results) {
        if (!r.is_compatible) continue;
        out += compat_text::result_heading(console::render(styled(std::string(compat_text::kCheck)).green(), color),
                                           console::render(styled(r.model_name).bold(), color));
        out += console::label_row(compat_text::kTierLabel, console::render(tier_label(r.tier), color));
        out += console::label_row(compat_text::kRequiredLabel,
                                  compat_text::required_value(shortest_float_text(r.required_vram_gb)));
        out += console::label_row(compat_text::kPerformanceLabel,
                                  compat_text::performance_value(r.estimated_tokens_per_sec));
        // The quantisation and context rows appear only when set. The context is absent for a
        // compatible result only when the model lists no context sizes.
        if (r.recommended_quantization)
            out += console::label_row(compat_text::kQuantLabel, *r.recommended_quantization);
        if (r.max_context_size)
            out += console::label_row(compat_text::kContextLabel, compat_text::context_value(*r.max_context_size));
    }
    // With no incompatible result, the second section is left out entirely.
    if (incompatible == 0) return out;

    out += console::render(styled(compat_text::incompatible_title(incompatible)).bold().red(), color);
    out += console::render(styled(rule).red(), color) + "\n";
    for (const CompatibilityResult& r : results) {
        if (r.is_compatible) continue;
        out += compat_text::result_heading(console::render(styled(std::string(compat_text::kCross)).red(), color),
                                           console::render(styled(r.model_name).bold(), color));
        out += console::label_row(compat_text::kReasonLabel,
                                  r.incompatibility_reason.value_or(std::string(compat_text::kUnknownReason)));
        // Both figures are shown in shortest form, whereas the reason text built in the estimate
        // uses one decimal, so the two can read differently.
        out += console::label_row(compat_text::kShortfallLabel,
                                  compat_text::shortfall_value(shortest_float_text(r.required_vram_gb),
                                                               shortest_float_text(r.available_vram_gb)));
    }
    return out;
}

std::string render_model_list(const std::vector<ModelInfo>& models, bool color) {
    std::string out = console::render(styled(std::string(compat_text::kModelsHeading)).bold(), color) + "\n\n";
    out += console::render(styled(compat_text::models_total(models.size())).dimmed(), color) + "\n\n";
    // Rendered once and reused for every model's detail lines.
    const std::string branch = console::render(styled(std::string(compat_text::kBranch)).dimmed(), color);
    for (const ModelInfo& m : models) {
        out += compat_text::model_line(console::render(styled(std::string(compat_text::kBullet)).cyan(), color),
                                       console::render(styled(m.name).bold(), color), m.description);
        out += compat_text::vram_line(branch, shortest_float_text(m.min_vram_gb));
        if (m.recommended_quantization) out += compat_text::quant_line(branch, *m.recommended_quantization);
        // An empty line closes each block, so with no models nothing follows the count.
        out += "\n";
    }
    return out;
}

}  // namespace corvalite
