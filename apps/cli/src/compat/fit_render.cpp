/*
 * Renders a fit result two ways: render_fit_text builds the console report into one string, and
 * fit_output_json builds the machine-readable object. Both read the same FitResult and
 * FitSubmission, a variant of not submitted, submitted or failed, which each visits once.
 * render_fit_header returns the header as a separate string, so callers print it before the
 * report. Colouring goes through the Painter built from the color flag.
 */
#include "compat/fit_render.hpp"

#include <fmt/format.h>

#include "common/json_text.hpp"
#include "common/overloaded.hpp"
#include "compat/fit_messages.hpp"
#include "console/safe_text.hpp"
#include "console/style.hpp"
#include "console/tags.hpp"

namespace corvalite {
namespace {

using console::Painter;
using console::Styled;
using console::styled;

using console::console_safe_excerpt;

// Wraps a fixed text so a style can be chained onto it before painting.
Styled text_of(std::string_view text) { return styled(std::string(text)); }

// Each line's tag is coloured on its own; the rest of the line stays plain. Texts that
// came from the results service (catalogue names, the answer, an error body) are made
// safe to print; JSON escapes them by itself.

void add_models(std::string& out, const std::vector<ModelFit>& listed, const Painter& paint) {
    // No listed entries means no heading either, only the warning line.
    if (listed.empty()) {
        out += fmt::format(fit_text::kNoCandidatesLine, paint(console::tag_warn()));
        return;
    }
    out += fmt::format("{}\n", paint(text_of(fit_text::kTopModels).bold()));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const ModelFit& fit = listed[i];
        // Positions are one-based; speed and memory figures print with one decimal.
        out +=
            fmt::format(fit_text::kModelLine, i + 1, console_safe_excerpt(fit.display_name),
                        console_safe_excerpt(fit.capability), fit_status_text(fit.status), fit.estimated_decode_tok_s);
        out += fmt::format(fit_text::kModelDetailLine, console_safe_excerpt(fit.quant), fit.min_vram_gb, fit.min_ram_gb,
                           fit_confidence_text(fit.confidence));
    }
}

void add_submission(std::string& out, const FitSubmission& submission, const Painter& paint) {
    // Not submitted adds nothing; submitted adds the id line and the view link; failure adds one
    // warning line carrying the message.
    std::visit(Overloaded{
                   [](const FitNotSubmitted&) {},
                   [&](const FitSubmitted& s) {
                       out += fmt::format(fit_text::kSubmittedLine, paint(console::tag_ok()),
                                          console_safe_excerpt(s.submission_id));
                       out += fmt::format(fit_text::kTaggedLine, paint(text_of(fit_text::kViewTag).blue()),
                                          console_safe_excerpt(s.view_url));
                   },
                   [&](const FitSubmitFailed& f) {
                       out += fmt::format(fit_text::kSubmitFailedLine, paint(console::tag_warn()),
                                          console_safe_excerpt(f.message));
                   },
               },
               submission);
}

}  // namespace

std::string render_fit_header(bool color) {
    const Painter paint{color};
    return fmt::format("{}\n{}\n", paint(text_of(fit_text::kHeader).bold()),
                       paint(styled(std::string(fit_text::kHeaderRuleWidth, '-')).cyan()));
}

std::string render_fit_text(const HardwareInfo& hardware, const FitResult& result, const FitSubmission& submission,
                            bool color) {
    const Painter paint{color};
    const QuickFitSummary& summary = result.summary;
    std::string out =
        fmt::format(fit_text::kCatalogLine, paint(text_of(fit_text::kInfoTag).dimmed()), summary.capability,
                    result.top_requested, console_safe_excerpt(summary.catalog_version), result.catalog_source);
    // Only the first GPU is shown, the same one the estimate reads.
    if (hardware.gpus.empty()) {
        out += fmt::format(fit_text::kNoGpuLine, paint(console::tag_warn()));
    } else {
        const GpuInfo& gpu = hardware.gpus.front();
        out += fmt::format(fit_text::kGpuLine, paint(console::tag_ok()), gpu.name, gpu.vram_gb);
    }
    out +=
        fmt::format(fit_text::kRamLine, paint(console::tag_ok()), hardware.memory.total_gb, hardware.cpu.logical_cores);
    out += "\n";
    add_models(out, summary.top_models, paint);
    // The bottleneck text comes from fixed messages filled with hardware numbers and is printed as
    // it is.
    out += fmt::format(fit_text::kTaggedLine, paint(text_of(fit_text::kBottleneckTag).bold()), summary.bottleneck);
    const Styled est = text_of(fit_text::kEstTag).blue();
    // Prompt speed prints before generation speed, although the prompt speed is derived from the
    // generation speed.
    out += fmt::format(fit_text::kPromptSpeedLine, paint(est), result.speeds.prompt);
    out += fmt::format(fit_text::kGenSpeedLine, paint(est), result.speeds.generation);
    add_submission(out, submission, paint);
    // A blank line separates the closing note from the report.
    out += fmt::format("\n{}\n", paint(text_of(fit_text::kClosing).yellow().bold()));
    return out;
}

nlohmann::json fit_output_json(const FitResult& result, const FitSubmission& submission) {
    const QuickFitSummary& summary = result.summary;
    // Both stay null unless the submission variant sets one, so the JSON always carries both keys
    // and at most one of them is non-null.
    nlohmann::json submitted = nullptr;
    nlohmann::json submit_error = nullptr;
    std::visit(
        Overloaded{
            [](const FitNotSubmitted&) {},
            [&](const FitSubmitted& s) {
                submitted = {{"share_url", s.share_url}, {"submission_id", s.submission_id}, {"view_url", s.view_url}};
            },
            [&](const FitSubmitFailed& f) { submit_error = f.message; },
        },
        submission);
    // Keys are written in sorted order; nlohmann::json orders object keys itself either way.
    return {
        {"bottleneck", summary.bottleneck},
        {"capability", summary.capability},
        {"catalog_source", result.catalog_source},
        {"catalog_version", summary.catalog_version},
        {"estimated_gen_tok_s", json_number(result.speeds.generation)},
        {"estimated_prompt_tok_s", json_number(result.speeds.prompt)},
        {"mode", fit_text::kMode},
        {"submit_error", submit_error},
        {"submitted", submitted},
        {"top_models", model_fits_to_json(summary.top_models)},
        {"trust_state", fit_text::kTrustState},
        {"updated_at", result.updated_at},
    };
}

}  // namespace corvalite
