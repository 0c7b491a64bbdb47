#pragma once
// Turns the process's arguments into the parsed command line.

#include "main/cli_types.hpp"

namespace corvalite::cli {

/// Parses argv into `Cli`. Help and version end the process with code 0 (standard
/// output); usage errors end it with code 2 (standard error).
Cli cli_parse(int argc, const char* const* argv);

}  // namespace corvalite::cli
