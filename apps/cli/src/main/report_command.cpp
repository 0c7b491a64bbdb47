#include "main/report_command.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "common/replace_file.hpp"
#include "detect/detect_hardware.hpp"
#include "detect/hardware_json.hpp"
#include "detect/render_report.hpp"
#include "console/lines.hpp"
#include "platform/open_in_default_app.hpp"

namespace corvalite {

std::string results_site_address() {
    const char* env = std::getenv("CORVALITE_BACKUP_API_BASE_URL");
    const std::string base = env && *env ? env : "https://corvalite.invalid/api";
    const std::size_t scheme = base.find("://");
    if (scheme == std::string::npos) return base;
    const std::size_t path = base.find_first_of("/?#", scheme + 3);
    return path == std::string::npos ? base : base.substr(0, path);
}

int run_report_command(const cli::Report& options) {
    console::print_step("[STEP] Generating report...");
    const auto record = detect_hardware();
    if (!record) {
        console::print_detection_failure("Error detecting hardware:", record.error());
        return 1;
    }

    std::string text;
    const char* extension = "html";
    switch (options.format) {
        // No PDF writer exists: pdf writes the same HTML page.
        case cli::ReportFormat::Html:
        case cli::ReportFormat::Pdf: text = render_hardware_html(*record, results_site_address()); break;
        case cli::ReportFormat::Markdown:
            text = render_hardware_markdown(*record);
            extension = "md";
            break;
        case cli::ReportFormat::Json:
            text = serialize_hardware_info(*record);
            extension = "json";
            break;
    }

    const std::string file = fmt::format("{}.{}", options.output, extension);
    if (const Status written = replace_file_contents(file, text); !written) {
        console::print_failed_action("Failed to generate report", written.error().message());
        return 1;
    }
    console::outf("\n{} {}\n", console::tag_ok(), console::styled("Report saved to: " + file).green());

    // Opening is a convenience: a missing opener is not the report's failure.
    if (options.open) platform::open_in_default_app(file);
    return 0;
}

}  // namespace corvalite
