#pragma once
// The text of a usage error, as printed on standard error before exit code 2.

#include <string>
#include <string_view>

#include "cli/cli_definition.hpp"
#include "cli/cli_matcher.hpp"

namespace corvalite::cli {

/// The message line of an error, without the "error: " heading.
std::string usage_error_message(const UsageError& error);

/// The whole error text: "error: ...", the possible values, the tips, the usage line
/// of the command where it happened and the pointer to --help, ending with a line feed.
std::string render_usage_error(const UsageError& error, const CommandDef& root, std::string_view usage_name);

}  // namespace corvalite::cli
