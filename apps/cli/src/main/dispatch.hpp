#pragma once
// Runs the one command a parsed command line asks for.

#include "main/cli_types.hpp"

namespace corvalite {

/// Runs the command of `cli` and returns the exit code of the commands that return;
/// workflows that end the process themselves never come back.
int dispatch(const cli::Cli& cli);

}  // namespace corvalite
