/*
 * Runs the check command: it detects the hardware after a progress step, then builds the report.
 * The report has a completion tag, a bold heading naming the query, and the results in the
 * requested format. run_check_command returns failure without printing a report when detection
 * gives nothing.
 */
#include "main/check_command.hpp"

#include "compat/compat_messages.hpp"
#include "compat/compat_render.hpp"
#include "compat/compatibility.hpp"
#include "console/lines.hpp"
#include "main/host_detection.hpp"

namespace corvalite {

std::string check_query_label(std::string_view query) {
    // The all-models query value is shown as its readable label; any other query appears as typed.
    return std::string(query == compat_text::kAllQuery ? compat_text::kAllModels : query);
}

std::string render_check_report(const HardwareInfo& hardware, const cli::Check& options, bool color) {
    using console::styled;
    std::string out =
        console::render(console::tag_ok(), color) + " " + std::string(compat_text::kDetectionComplete) + "\n";
    out += console::render(styled(compat_text::checking_for(check_query_label(options.model))).bold(), color) + "\n";

    // The results are computed once here and then formatted by whichever writer the format
    // selects.
    const std::vector<CompatibilityResult> results = check_results(hardware, options.model, options.all);
    switch (options.format) {
        // There is no YAML writer: yaml prints the same JSON.
        case cli::OutputFormat::Json:
        case cli::OutputFormat::Yaml: out += serialize_compatibility_result(results); break;
        case cli::OutputFormat::Table: out += render_compat_table(results, color); break;
        case cli::OutputFormat::Pretty: out += render_compat_pretty(results, color); break;
    }
    // Every format ends with one extra line feed.
    return out + "\n";
}

ExitCode run_check_command(const cli::Check& options, const Settings& settings, console::Output& out) {
    const auto hardware = detect_after_step(settings, out, kDetectingHardwareStep, kErrorLabel);
    if (!hardware) return ExitCode::failure;
    out.out(render_check_report(*hardware, options, out.color()));
    return ExitCode::success;
}

}  // namespace corvalite
