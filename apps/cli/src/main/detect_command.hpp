#pragma once
// The `detect` command: shows this machine's hardware record and can save what it showed.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// Prints the record as pretty text, JSON (also for yaml) or a table; with `output`
/// saves the printed text there. Returns the exit code: 1 when detection fails or the
/// file cannot be written, else 0.
ExitCode run_detect_command(const cli::Detect& options, const Settings& settings, console::Output& out);

}  // namespace corvalite
