#pragma once
// Runs the one command a parsed command line asks for.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// Runs the command of `cli` with the run's settings, reporting to `out`, and returns
/// its exit code.
ExitCode dispatch(const cli::Cli& cli, const Settings& settings, console::ProcessOutput& out);

}  // namespace corvalite
