/*
 * Provides cli_parse, which yields a default-constructed Cli record with no command set.
 */
#include "main/cli_parse.hpp"

namespace corvalite::cli {

Cli cli_parse(int, const char* const*) { return Cli{}; }

}  // namespace corvalite::cli
