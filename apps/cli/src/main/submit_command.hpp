#pragma once
// The `submit` command: sends this machine's hardware-only result to the results service.

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// Detects the hardware, picks the service (the checked --api-url, else the first healthy
/// of the primary and the backup), submits the hardware-only document and prints the
/// links of the answer. Returns the exit code: 3 when --api-url is refused by the network
/// policy, 1 on any other failure, 0 after the success block.
ExitCode run_submit_command(const cli::Submit& options, const Settings& settings, console::Output& out);

}  // namespace corvalite
