#pragma once
// Turns the process's arguments into the parsed command line.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/cli_types.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"

namespace corvalite::cli {

/// A help page, printed on standard output; the run ends with code 0.
struct HelpText {
    std::string text;
};
/// The version line, printed on standard output; the run ends with code 0.
struct VersionText {
    std::string text;
};
/// A usage error, printed on standard error; the run ends with code 2.
struct ErrorText {
    std::string text;
};

/// What a command line comes to: the record, or the text that ends the run.
using ParseOutcome = std::variant<Cli, HelpText, VersionText, ErrorText>;

/// Parses the words after the program's name; `usage_name` starts every usage line.
ParseOutcome parse_words(const std::vector<std::string>& words, std::string_view usage_name = "corvalite");

/// The name usage lines show: the last path component of argv[0], or "corvalite"
/// when there is none (no argv[0], an empty one, or one that is not UTF-8).
std::string usage_name_from_argv0(const char* argv0);

/// Parses the process's arguments (argv[0] gives the usage name).
ParseOutcome parse_argv(int argc, const char* const* argv);

/// Prints the text of an outcome that is not a record (help and version on standard
/// output, a usage error on standard error) and returns the run's exit code: 0, or 2
/// for a usage error.
ExitCode print_parse_stop(const ParseOutcome& outcome, console::Output& out);

}  // namespace corvalite::cli
