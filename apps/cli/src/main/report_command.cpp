/*
 * Detects the host, renders its record in the chosen format and writes it to the output path plus
 * an extension, then opens it when asked. A failed detection or a failed write ends the command
 * with code 1. Opening never changes the code.
 */
#include "main/report_command.hpp"

#include <fmt/format.h>

#include "common/replace_file.hpp"
#include "console/lines.hpp"
#include "detect/hardware_json.hpp"
#include "detect/render_report.hpp"
#include "main/host_detection.hpp"
#include "platform/open_in_default_app.hpp"

namespace corvalite {

ExitCode run_report_command(const cli::Report& options, const Settings& settings, console::Output& out) {
    const auto record = detect_after_step(settings, out, "[STEP] Generating report...");
    if (!record) return ExitCode::failure;

    std::string text;
    // html is the default, and the Html and Pdf cases both keep it.
    const char* extension = "html";
    switch (options.format) {
        // No PDF writer exists: pdf writes the same HTML page.
        case cli::ReportFormat::Html:
        case cli::ReportFormat::Pdf: text = render_hardware_html(*record, settings.results_site); break;
        case cli::ReportFormat::Markdown:
            text = render_hardware_markdown(*record);
            extension = "md";
            break;
        case cli::ReportFormat::Json:
            text = serialize_hardware_info(*record);
            extension = "json";
            break;
    }

    // For example, output "report" with Markdown gives "report.md".
    const std::string file = fmt::format("{}.{}", options.output, extension);
    // A failed replacement returns a Status whose message becomes the text of the failure line.
    if (const Status written = replace_file_contents(file, text); !written) {
        console::print_failed_action(out, "Failed to generate report", written.error().message());
        return ExitCode::failure;
    }
    out.outf("\n{} {}\n", console::tag_ok(), console::styled("Report saved to: " + file).green());

    // Opening is a convenience: a missing opener is not the report's failure.
    if (options.open) platform::open_in_default_app(file);
    return ExitCode::success;
}

}  // namespace corvalite
