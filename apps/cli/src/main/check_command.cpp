#include "main/check_command.hpp"

#include <fmt/format.h>

#include "compat/compat_messages.hpp"
#include "compat/compat_render.hpp"
#include "compat/compatibility.hpp"
#include "detect/detect_hardware.hpp"
#include "console/lines.hpp"

namespace corvalite {

std::string check_query_label(std::string_view query) {
    return std::string(query == compat_text::kAllQuery ? compat_text::kAllModels : query);
}

std::string render_check_report(const HardwareInfo& hardware, const cli::Check& options, bool color) {
    using console::styled;
    std::string out = console::render(console::tag_ok(), color) + " " + std::string(compat_text::kDetectionComplete) + "\n";
    out += console::render(styled(fmt::format(compat_text::kCheckingFor, check_query_label(options.model))).bold(),
                           color) + "\n";

    const std::vector<CompatibilityResult> results = check_results(hardware, options.model, options.all);
    switch (options.format) {
        // There is no YAML writer: yaml prints the same JSON.
        case cli::OutputFormat::Json:
        case cli::OutputFormat::Yaml: out += serialize_compatibility_result(results); break;
        case cli::OutputFormat::Table: out += render_compat_table(results, color); break;
        case cli::OutputFormat::Pretty: out += render_compat_pretty(results, color); break;
    }
    return out + "\n";
}

int run_check_command(const cli::Check& options) {
    console::print_step(compat_text::kDetectingHardware);
    const Result<HardwareInfo> hardware = detect_hardware();
    if (!hardware) {
        console::print_detection_failure(compat_text::kDetectionFailedLabel, hardware.error());
        return 1;
    }
    console::out(render_check_report(*hardware, options, console::color_enabled()));
    return 0;
}

}  // namespace corvalite
