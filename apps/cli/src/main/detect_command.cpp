/*
 * Runs host detection, renders the record in the chosen format, prints it, and with --output
 * writes that same text to a file. Detection or write failure gives exit code 1.
 */
#include "main/detect_command.hpp"

#include <string>

#include "common/replace_file.hpp"
#include "console/lines.hpp"
#include "detect/hardware_json.hpp"
#include "detect/render_table.hpp"
#include "detect/render_text.hpp"
#include "main/host_detection.hpp"

namespace corvalite {

ExitCode run_detect_command(const cli::Detect& options, const Settings& settings, console::Output& out) {
    const auto record = detect_after_step(settings, out, kDetectingHardwareStep);
    if (!record) return ExitCode::failure;

    std::string text;
    switch (options.format) {
        case cli::OutputFormat::Pretty: {
            // detailed affects only the pretty format; the JSON, yaml and table outputs ignore it.
            const TextDetail detail = options.detailed ? TextDetail::Detailed : TextDetail::Summary;
            text = render_hardware_text(*record, detail, out.color());
            break;
        }
        // There is no YAML writer: yaml prints the same JSON.
        case cli::OutputFormat::Json:
        case cli::OutputFormat::Yaml: text = serialize_hardware_info(*record); break;
        case cli::OutputFormat::Table: text = render_hardware_table(*record, out.color()); break;
    }
    out.outf("{}\n", text);

    if (options.output) {
        // The file gets the rendered text without the newline that the print adds.
        const Status saved = replace_file_contents(*options.output, text);
        if (!saved) {
            // The file the user asked for does not exist, so the command has failed.
            console::print_failed_action(out, "Failed to save", saved.error().message());
            return ExitCode::failure;
        }
        out.outf("\n{} {}\n", console::tag_ok(), console::styled("Saved to " + *options.output).green());
    }
    return ExitCode::success;
}

}  // namespace corvalite
