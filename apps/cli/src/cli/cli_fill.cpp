#include "cli/cli_fill.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/cli_definition.hpp"

namespace corvalite::cli {
namespace {

UsageError fill_error(UsageErrorKind kind, std::string word) {
    UsageError e;
    e.kind = kind;
    e.word = std::move(word);
    return e;
}

// The matched value of an argument, or null when it has none; an id the matches never
// declared means the definition and the matcher disagree.
const MatchedValue* find_value(const ArgMatches& matches, const std::string& id) {
    if (std::find(matches.declared.begin(), matches.declared.end(), id) == matches.declared.end()) {
        definition_mismatch(
            id,
            "Unknown argument or group id.  Make sure you are using the argument id and not the short or long flags");
    }
    for (const auto& [key, value] : matches.values) {
        if (key == id) return &value;
    }
    return nullptr;
}

// Writes every argument's value into its field, in declaration order; the id of the
// first field that needs a value and has none, if any.
std::optional<std::string> fill_fields(const CommandDef& command, const ArgMatches& matches, Cli& cli) {
    std::optional<std::string> missing;
    for (const ArgDef& arg : command.args) {
        if (!arg.assign) continue;
        if (const MatchedValue* value = find_value(matches, arg.id)) {
            arg.assign(cli, *value);
        } else if (arg.required && !missing) {
            missing = arg.id;
        }
    }
    return missing;
}

}  // namespace

std::variant<Cli, UsageError> fill_cli(const ArgMatches& matches) {
    const CommandDef root = cli_command();
    Cli cli;
    if (!matches.subcommand_name.empty()) {
        const CommandDef* sub = find_subcommand(root, matches.subcommand_name);
        if (matches.subcommand.empty() || !sub || !sub->select) {
            return fill_error(UsageErrorKind::UnknownSubcommandName, matches.subcommand_name);
        }
        sub->select(cli);
        if (auto missing = fill_fields(*sub, matches.subcommand.front(), cli)) {
            return fill_error(UsageErrorKind::MissingField, *missing);
        }
    }
    if (auto missing = fill_fields(root, matches, cli)) return fill_error(UsageErrorKind::MissingField, *missing);
    return cli;
}

}  // namespace corvalite::cli
