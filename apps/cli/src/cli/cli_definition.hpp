#pragma once
// The command-line surface as data: the program, its subcommands and every argument
// with its names, value, default, help text, relations and the field of `Cli` it fills.
// The matcher, the help pages, the error messages and the filling of the record are all
// derived from this one definition.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/cli_types.hpp"

namespace corvalite::cli {

/// A matched Choice value: the enum's name and the position of the value in it.
struct EnumChoice {
    std::string type;
    std::size_t index = 0;
    friend bool operator==(const EnumChoice&, const EnumChoice&) = default;
};

/// The value stored for one argument: flag, text, count, float or enum choice.
using MatchedValue = std::variant<bool, std::string, std::uint64_t, float, EnumChoice>;

/// What an argument takes and how its value is read.
enum class ArgKind {
    Flag,     ///< no value; true when given
    Text,     ///< one UTF-8 word, as typed
    Count,    ///< one unsigned 64-bit decimal integer
    Float,    ///< one 32-bit float
    Choice,   ///< one name out of a value enum
    Help,     ///< the automatic -h/--help
    Version,  ///< the automatic -V/--version
};

/// One accepted name of a value enum, with its help text (often empty).
struct PossibleValue {
    std::string name;
    std::string help;
};

/// One argument of a command, bound to the field of the record it fills.
struct ArgDef {
    std::string id;          ///< the name of the field it fills, e.g. "context_sweep"
    char short_name = 0;     ///< 0 when it has none
    std::string long_name;   ///< without the dashes; empty for positionals
    std::string value_name;  ///< e.g. "FORMAT"; empty for flags
    ArgKind kind = ArgKind::Flag;
    std::string enum_type;              ///< for Choice: the enum's name, e.g. "OutputFormat"
    std::vector<PossibleValue> values;  ///< for Choice: the names in declaration order
    std::optional<std::string> default_value;
    std::string help;
    bool hidden = false;
    bool positional = false;
    bool multiple = false;                    ///< a positional that takes every remaining word
    std::vector<std::string> conflicts_with;  ///< ids
    std::vector<std::string> requires_args;   ///< ids
    bool required = false;  ///< the field has no empty state: it needs a value (flags and defaults give one)
    /// Writes a matched value into the field; aborts when the value's type is not the field's.
    /// Empty only for the parser's own entries (help, version, the help subcommand's names).
    std::function<void(Cli&, const MatchedValue&)> assign;
};

/// One command: the program itself or a subcommand.
struct CommandDef {
    std::string name;
    std::string version;  ///< empty for subcommands
    std::string about;
    std::string group;  ///< the argument group named after the record; it constrains nothing
    std::vector<ArgDef> args;
    std::vector<CommandDef> subcommands;
    bool is_help_command = false;  ///< the automatic `help` subcommand
    /// Makes the record's command this subcommand's variant, its fields at their defaults;
    /// empty for the top level and the automatic `help` subcommand.
    std::function<void(Cli&)> select;
};

/// The value names of a command-line enum, in declaration order, and its name.
template <class E>
struct EnumNames;
template <>
struct EnumNames<OutputFormat> {
    static constexpr std::string_view type = "OutputFormat";
    static constexpr std::array<std::string_view, 4> names{"pretty", "json", "yaml", "table"};
};
static_assert(EnumNames<OutputFormat>::names.size() == static_cast<std::size_t>(OutputFormat::Table) + 1);
template <>
struct EnumNames<ReportFormat> {
    static constexpr std::string_view type = "ReportFormat";
    static constexpr std::array<std::string_view, 4> names{"html", "markdown", "json", "pdf"};
};
static_assert(EnumNames<ReportFormat>::names.size() == static_cast<std::size_t>(ReportFormat::Pdf) + 1);
template <>
struct EnumNames<UseCase> {
    static constexpr std::string_view type = "UseCase";
    static constexpr std::array<std::string_view, 5> names{"coding", "general_chat", "math_reasoning", "embeddings",
                                                           "all"};
};
static_assert(EnumNames<UseCase>::names.size() == static_cast<std::size_t>(UseCase::All) + 1);
template <>
struct EnumNames<BenchmarkMode> {
    static constexpr std::string_view type = "BenchmarkMode";
    static constexpr std::array<std::string_view, 3> names{"quick", "balanced", "comprehensive"};
};
static_assert(EnumNames<BenchmarkMode>::names.size() == static_cast<std::size_t>(BenchmarkMode::Comprehensive) + 1);

/// The complete declared top-level command: identity, the ten subcommands and the
/// three top-level flags (the automatic help and version entries are not in it).
CommandDef cli_command();

/// Adds the ten subcommands, in the order of `Commands`, to a command.
CommandDef cli_subcommands(CommandDef command);

/// Reports that the definition and the record disagree about `id`, then aborts: a defect
/// of the program, never of the command line.
[[noreturn]] void definition_mismatch(std::string_view id, std::string_view reason);

/// Adds what the parser provides by itself: -h/--help on every command,
/// -V/--version where a version is declared, and the `help` subcommand.
CommandDef with_automatic_entries(CommandDef command);

/// The subcommand named exactly `name`, or null.
const CommandDef* find_subcommand(const CommandDef& command, std::string_view name);

/// The command reached from `root` through the subcommand names of `path`, or null.
const CommandDef* command_at(const CommandDef& root, const std::vector<std::string>& path);

/// The argument with this long name (without dashes), or null.
const ArgDef* find_long(const CommandDef& command, std::string_view long_name);

/// The argument with this short name, or null.
const ArgDef* find_short(const CommandDef& command, char short_name);

/// The argument with this id, or null.
const ArgDef* find_arg(const CommandDef& command, std::string_view id);

/// True when the argument reads a value (options and positionals).
bool takes_value(const ArgDef& arg);

/// The argument as messages show it: "--format <FORMAT>", "--fast", "[MODEL]".
std::string arg_display(const ArgDef& arg);

/// The names of a Choice argument's values, in order.
std::vector<std::string> value_names(const ArgDef& arg);

/// True when the command has a -h/--help flag (so errors can point at it).
bool has_help_flag(const CommandDef& command);

}  // namespace corvalite::cli
