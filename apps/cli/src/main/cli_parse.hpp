#pragma once
// Turns the process's arguments into the parsed command line.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "main/cli_types.hpp"

namespace corvalite::cli {

/// A help page, printed on standard output; the process ends with code 0.
struct HelpText {
    std::string text;
};
/// The version line, printed on standard output; the process ends with code 0.
struct VersionText {
    std::string text;
};
/// A usage error, printed on standard error; the process ends with code 2.
struct ErrorText {
    std::string text;
};

/// What a command line comes to: the record, or the text that ends the process.
using ParseOutcome = std::variant<Cli, HelpText, VersionText, ErrorText>;

/// Parses the words after the program's name; `usage_name` starts every usage line.
ParseOutcome parse_words(const std::vector<std::string>& words, std::string_view usage_name = "corvalite");

/// The name usage lines show: the last path component of argv[0], or "corvalite"
/// when there is none (no argv[0], an empty one, or one that is not UTF-8).
std::string usage_name_from_argv0(const char* argv0);

/// Parses argv into `Cli`. Help and version end the process with code 0 (standard
/// output); usage errors end it with code 2 (standard error).
Cli cli_parse(int argc, const char* const* argv);

}  // namespace corvalite::cli
