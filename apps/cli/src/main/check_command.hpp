#pragma once
// The `check` command: judges the built-in catalogue against this machine's hardware.

#include <string>
#include <string_view>

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// What "[STEP] Checking compatibility for: {}" names: "all models" for exactly "all",
/// else the query as typed.
std::string check_query_label(std::string_view query);

/// Everything `check` prints after detection: the detection-complete line, the step line and
/// the results in the chosen format.
std::string render_check_report(const HardwareInfo& hardware, const cli::Check& options, bool color);

/// Detects the hardware and prints the verdicts. Returns 1 when detection fails, else 0.
ExitCode run_check_command(const cli::Check& options, const Settings& settings, console::Output& out);

}  // namespace corvalite
