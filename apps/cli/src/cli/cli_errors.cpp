/*
 * Turns a UsageError into the text printed for it: usage_error_message picks the one-line message
 * by the error's kind, and render_usage_error wraps that line with the possible values, up to two
 * tips, the usage line and the pointer to --help. The command described is looked up from the root
 * definition through the error's path, and the root stands in when no command matches. The line of
 * possible values, the usage line and the --help pointer each appear only when their own condition
 * holds.
 */
#include "cli/cli_errors.hpp"

#include <fmt/format.h>

#include "cli/cli_help.hpp"
#include "common/join.hpp"

namespace corvalite::cli {
namespace {

// Wraps each item in single quotes and joins them with ", ", so {"a","b"} becomes "'a', 'b'".
std::string quoted_list(const std::vector<std::string>& items) {
    std::vector<std::string> quoted;
    for (const auto& item : items) quoted.push_back("'" + item + "'");
    return join(quoted, ", ");
}

/// Value errors stand on their own; every other error shows the usage line.
bool shows_usage(UsageErrorKind kind) {
    return kind != UsageErrorKind::InvalidValue && kind != UsageErrorKind::ValueValidation;
}

}  // namespace

std::string usage_error_message(const UsageError& e) {
    switch (e.kind) {
        case UsageErrorKind::UnknownArgument: return fmt::format("unexpected argument '{}' found", e.word);
        case UsageErrorKind::UnrecognizedSubcommand: return fmt::format("unrecognized subcommand '{}'", e.word);
        case UsageErrorKind::InvalidValue:
            // An empty word is read as no value at all, so the message asks for one instead of
            // quoting an empty string.
            if (e.word.empty()) return fmt::format("a value is required for '{}' but none was supplied", e.arg);
            return fmt::format("invalid value '{}' for '{}'", e.word, e.arg);
        case UsageErrorKind::ValueValidation:
            return fmt::format("invalid value '{}' for '{}': {}", e.word, e.arg, e.reason);
        case UsageErrorKind::ArgumentConflict:
            // Only the first entry of others is named; an empty list leaves the second pair of
            // quotes empty.
            return fmt::format("the argument '{}' cannot be used with '{}'", e.arg,
                               e.others.empty() ? std::string() : e.others.front());
        case UsageErrorKind::ArgumentRepeated:
            return fmt::format("the argument '{}' cannot be used multiple times", e.arg);
        case UsageErrorKind::MissingRequired: {
            std::string out = "the following required arguments were not provided:";
            // Each missing argument goes on its own line, indented two spaces, under the heading.
            for (const auto& arg : e.others) out += "\n  " + arg;
            return out;
        }
        case UsageErrorKind::InvalidUtf8: return "invalid UTF-8 was detected in one or more arguments";
        case UsageErrorKind::UnexpectedValue:
            return fmt::format("unexpected value '{}' for '{}' found; no more were expected", e.word, e.arg);
        case UsageErrorKind::MissingField:
            return fmt::format("the following required argument was not provided: {}", e.word);
        case UsageErrorKind::UnknownSubcommandName: return fmt::format("the subcommand '{}' wasn't recognized", e.word);
    }
    // Reached only when kind holds a value that none of the listed cases names.
    return {};
}

std::string render_usage_error(const UsageError& e, const CommandDef& root, std::string_view usage_name) {
    std::string out = fmt::format("error: {}", usage_error_message(e));
    // Possible values are shown only for invalid-value errors, on an indented line under the
    // message.
    if (e.kind == UsageErrorKind::InvalidValue && !e.possible_values.empty()) {
        out += fmt::format("\n  [possible values: {}]", join(e.possible_values, ", "));
    }
    bool tipped = false;
    if (!e.similar.empty()) {
        out += "\n\n  tip: ";
        // One similar name gives "a similar <kind> exists: '<name>'"; two or more give the plural
        // form with the quoted list, and similar_kind supplies the noun.
        if (e.similar.size() == 1) {
            out += fmt::format("a similar {} exists: '{}'", e.similar_kind, e.similar.front());
        } else {
            out += fmt::format("some similar {}s exist: {}", e.similar_kind, quoted_list(e.similar));
        }
        tipped = true;
    }
    if (e.suggest_escape) {
        // When a similar-name tip already opened the tips block, the escape tip goes on the next
        // line instead of after a blank line.
        out += tipped ? "\n" : "\n\n";
        out += fmt::format("  tip: to pass '{}' as a value, use '-- {}'", e.word, e.word);
    }
    // The root stands in for an unknown path, so the usage line and the --help check always have a
    // command.
    const CommandDef* command = command_at(root, e.path);
    if (!command) command = &root;
    if (shows_usage(e.kind)) out += fmt::format("\n\nUsage: {}", usage_line(*command, usage_bin(usage_name, e.path)));
    // The --help pointer appears only where the command has that flag; the text ends with a line
    // feed in both cases.
    if (has_help_flag(*command)) {
        out += "\n\nFor more information, try '--help'.\n";
    } else {
        out += "\n";
    }
    return out;
}

}  // namespace corvalite::cli
