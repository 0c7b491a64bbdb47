#pragma once
// The `models` command: lists the built-in catalogue, optionally filtered.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"

namespace corvalite {

/// Prints the entries that pass the vendor and video-memory filters; always returns 0.
ExitCode run_models_command(const cli::Models& options, console::Output& out);

}  // namespace corvalite
