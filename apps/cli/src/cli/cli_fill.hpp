#pragma once
// Fills the `Cli` record from the matched values: each argument of the definition
// writes its value into the field it is bound to.

#include <variant>

#include "cli/cli_matcher.hpp"
#include "cli/cli_types.hpp"

namespace corvalite::cli {

/// The record, or the usage error of a field the matches lack or a subcommand the
/// record does not know. A value of the wrong type, or an id the matches never
/// declared, is a defect of the program: it aborts (see definition_mismatch).
std::variant<Cli, UsageError> fill_cli(const ArgMatches& matches);

}  // namespace corvalite::cli
