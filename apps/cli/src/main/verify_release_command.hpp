#pragma once
// The `verify-release` command: console lines around release verification.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"

namespace corvalite {

/// Prints the step line, verifies, and prints the "[OK]" lines and the closing line
/// (exit code 0) or the "[ERR]" line on standard error (exit code 3).
ExitCode run_verify_release_command(const cli::VerifyRelease& options, console::Output& out);

}  // namespace corvalite
