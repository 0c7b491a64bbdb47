#pragma once
// The `report` command: writes the hardware record as an HTML, Markdown or JSON file.

#include <string>

#include "main/cli_types.hpp"

namespace corvalite {

/// Writes "{output}.{html|md|json}" and, with `open`, hands it to the desktop's opener.
/// Returns the exit code: 1 when detection, rendering or writing fails, else 0.
int run_report_command(const cli::Report& options);

/// The results site shown in the report footer: the scheme and host of the backup
/// results-service address (CORVALITE_BACKUP_API_BASE_URL, default https://corvalite.invalid/api).
std::string results_site_address();

}  // namespace corvalite
