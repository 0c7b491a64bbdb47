#pragma once
// The `fit` command: an instant, estimated answer to which models of a capability run
// well on this machine, without running any model.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// Prints the header, detects the hardware, takes the results service's capability
/// catalogue (the built-in one when that fails), estimates, reports the run's analytics
/// events, submits the estimate when asked and prints text or JSON. Returns 1 when
/// detection fails, else 0, also when a request or the submission failed.
ExitCode run_fit_command(const cli::Fit& options, const Settings& settings, console::Output& out);

}  // namespace corvalite
