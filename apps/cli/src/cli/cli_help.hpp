#pragma once
// Help pages, usage lines and the version line, rendered from the definition.

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_definition.hpp"

namespace corvalite::cli {

/// The usage line without its "Usage: " heading, e.g. "corvalite check [OPTIONS] [MODEL]";
/// `bin` is the program's file name followed by the subcommand names.
std::string usage_line(const CommandDef& command, std::string_view bin);

/// The name a command is shown under in usage lines: the program's file name and
/// the subcommand names of `path`.
std::string usage_bin(std::string_view usage_name, const std::vector<std::string>& path);

/// The help page of the command at `path` of `root` (a definition with its automatic
/// entries), ending with one line feed.
std::string render_help(const CommandDef& root, const std::vector<std::string>& path, std::string_view usage_name);

/// The version line: the program name, a blank, its version ("corvalite 0.1.0") and a line feed.
std::string render_version(const CommandDef& root);

}  // namespace corvalite::cli
