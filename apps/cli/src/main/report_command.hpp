#pragma once
// The `report` command: writes the hardware record as an HTML, Markdown or JSON file.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// Writes "{output}.{html|md|json}" and, with `open`, hands it to the desktop's opener.
/// The HTML footer shows the settings' results site. Returns the exit code: 1 when
/// detection, rendering or writing fails, else 0.
ExitCode run_report_command(const cli::Report& options, const Settings& settings, console::Output& out);

}  // namespace corvalite
