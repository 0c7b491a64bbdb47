#pragma once
// Matches the words of a command line against the definition. Pure: words in, and
// out either the matched values, a help or version request, or a usage error.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/cli_definition.hpp"

namespace corvalite::cli {

/// What matching found for one command: values by argument id (defaults applied,
/// flags always present) and the selected subcommand, if any.
struct ArgMatches {
    std::vector<std::string> declared;                         ///< every argument id of the command
    std::vector<std::pair<std::string, MatchedValue>> values;  ///< in declaration order
    std::string subcommand_name;                               ///< empty when none was selected
    std::vector<ArgMatches> subcommand;                        ///< its matches (none or one)
};

/// -h/--help or `help ...`: print the help page of the command at `path`.
struct HelpRequest {
    std::vector<std::string> path;  ///< subcommand names from the top; empty for the top level
    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

/// -V/--version on the top level.
struct VersionRequest {
    friend bool operator==(const VersionRequest&, const VersionRequest&) = default;
};

/// The kinds of usage errors, each with its own message.
enum class UsageErrorKind {
    UnknownArgument,         ///< "unexpected argument '{}' found"
    UnrecognizedSubcommand,  ///< "unrecognized subcommand '{}'"
    InvalidValue,            ///< a value outside the possible values, or no value at all
    ValueValidation,         ///< a count or float that its parser refused, with the reason
    ArgumentConflict,        ///< two arguments that exclude each other
    ArgumentRepeated,        ///< one argument given twice
    MissingRequired,         ///< an argument required by another one is missing
    InvalidUtf8,             ///< a word that is not UTF-8 where text is expected
    UnexpectedValue,         ///< "--flag=value" for a flag
    MissingField,            ///< the record asks for a value the matches lack
    UnknownSubcommandName,   ///< the matches name a subcommand the record lacks
};

/// A usage error with what its message needs; rendered by render_usage_error.
struct UsageError {
    UsageErrorKind kind = UsageErrorKind::UnknownArgument;
    std::vector<std::string> path;             ///< the command where it happened (its usage line is shown)
    std::string word;                          ///< the offending word or value, lossy UTF-8
    std::string arg;                           ///< the argument as shown in help, e.g. "--format <FORMAT>"
    std::vector<std::string> others;           ///< the other argument(s): conflict, missing
    std::vector<std::string> possible_values;  ///< for invalid values
    std::string reason;                        ///< the number parser's reason
    std::string similar_kind;                  ///< "subcommand", "argument" or "value"
    std::vector<std::string> similar;          ///< close matches, least similar first
    bool suggest_escape = false;               ///< tip: pass the word after "--"
    friend bool operator==(const UsageError&, const UsageError&) = default;
};

/// The result of matching a command line.
using MatchOutcome = std::variant<ArgMatches, HelpRequest, VersionRequest, UsageError>;

/// Matches the words (argv without the program name) against a definition that
/// already carries its automatic entries (with_automatic_entries).
MatchOutcome match_words(const CommandDef& root, const std::vector<std::string>& words);

}  // namespace corvalite::cli
