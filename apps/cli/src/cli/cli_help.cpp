/*
 * Builds help pages and the version line from a CommandDef tree. render_help finds the command
 * through its subcommand path, with the root standing in when none matches. It writes the about
 * text and the usage line, then the Commands, Arguments and Options sections in that order,
 * leaving out any empty section and putting a blank line between the rest. Each section pads names
 * to the widest one plus a two-space gap, measured in UTF-8 code points. Hidden arguments appear
 * in no section and in no usage line.
 */
#include "cli/cli_help.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "common/join.hpp"
#include "common/utf8.hpp"

namespace corvalite::cli {
namespace {

constexpr std::string_view kIndent = "  ";
constexpr std::size_t kGap = 2;  // spaces between the widest name and its help text

// Counts code points, not bytes, so padding stays aligned when a name holds non-ASCII characters.
std::size_t width(std::string_view text) { return utf8_code_points(text); }

std::string spaces(std::size_t n) { return std::string(n, ' '); }

bool is_listed_option(const ArgDef& arg) { return !arg.positional && !arg.hidden; }
bool is_listed_positional(const ArgDef& arg) { return arg.positional && !arg.hidden; }

/// The help text with its "[default: ...]" and "[possible values: ...]" notes.
std::string help_with_notes(const ArgDef& arg) {
    std::vector<std::string> notes;
    // Notes follow the help text in this order, separated by single spaces, as in "Output format
    // [default: pretty] [possible values: ...]".
    if (arg.default_value) notes.push_back("[default: " + *arg.default_value + "]");
    if (arg.kind == ArgKind::Choice && !arg.values.empty()) {
        notes.push_back(fmt::format("[possible values: {}]", join(value_names(arg), ", ")));
    }
    std::string out = arg.help;
    const std::string joined = join(notes, " ");
    // The joining space is added only when both parts are non-empty, so a bare help text or bare
    // notes get no stray space.
    if (!out.empty() && !joined.empty()) out += " ";
    return out + joined;
}

std::string commands_section(const CommandDef& command) {
    // The name column is at least two wide; for the names "run" and "benchmark" the widest is 9,
    // so "run" gets 9 + 2 - 3 = 8 spaces before its about text.
    std::size_t longest = 2;
    for (const auto& sub : command.subcommands) longest = std::max(longest, width(sub.name));
    std::vector<std::string> rows;
    for (const auto& sub : command.subcommands) {
        rows.push_back(std::string(kIndent) + sub.name + spaces(longest + kGap - width(sub.name)) + sub.about);
    }
    return fmt::format("Commands:\n{}", join(rows, "\n"));
}

std::string arguments_section(const std::vector<const ArgDef*>& args) {
    std::size_t longest = 2;
    for (const ArgDef* arg : args) longest = std::max(longest, width(arg_display(*arg)));
    std::vector<std::string> rows;
    for (const ArgDef* arg : args) {
        const std::string name = arg_display(*arg);
        rows.push_back(std::string(kIndent) + name + spaces(longest + kGap - width(name)) + help_with_notes(*arg));
    }
    return fmt::format("Arguments:\n{}", join(rows, "\n"));
}

std::string options_section(const std::vector<const ArgDef*>& args) {
    // Rows line up on the long names: "-x, " or four spaces stand before each one.
    std::size_t longest = 2;
    for (const ArgDef* arg : args) longest = std::max(longest, width(arg_display(*arg)));
    std::vector<std::string> rows;
    for (const ArgDef* arg : args) {
        const std::string name = arg_display(*arg);
        std::string row(kIndent);
        if (arg->short_name != 0) {
            row += std::string("-") + arg->short_name;
            if (!arg->long_name.empty()) row += ", ";
        } else {
            row += "    ";
        }
        // Padding is derived from the display name; a row with a long name carries four more
        // leading characters ("-x, " or four spaces) beyond it, and every such row carries them
        // equally.
        std::size_t pad = longest + kGap - width(name);
        if (!arg->long_name.empty()) {
            row += "--" + arg->long_name;
            if (takes_value(*arg)) row += " <" + arg->value_name + ">";
        } else {
            row += name.substr(2);  // the value part after "-x"
            // A short-only row is only as wide as its display name, four characters short of a
            // long-name row, so four extra spaces keep its help text in the same column.
            pad += 4;
        }
        rows.push_back(row + spaces(pad) + help_with_notes(*arg));
    }
    return fmt::format("Options:\n{}", join(rows, "\n"));
}

std::string trim_end(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

}  // namespace

std::string usage_bin(std::string_view usage_name, const std::vector<std::string>& path) {
    std::string out(usage_name);
    // Appends each path name after the program name, so "app" with the path {"bench"} gives "app
    // bench".
    for (const auto& name : path) out += " " + name;
    return out;
}

std::string usage_line(const CommandDef& command, std::string_view bin) {
    std::string out(bin);
    // [OPTIONS] appears only for listed options other than help and version, so a command whose
    // only option is -h/--help gets none.
    const bool has_options = std::any_of(command.args.begin(), command.args.end(), [](const ArgDef& a) {
        return is_listed_option(a) && a.kind != ArgKind::Help && a.kind != ArgKind::Version;
    });
    if (has_options) out += " [OPTIONS]";
    for (const auto& arg : command.args) {
        // Visible positionals follow in declaration order, each shown as arg_display renders it.
        if (is_listed_positional(arg)) fmt::format_to(std::back_inserter(out), " {}", arg_display(arg));
    }
    if (!command.subcommands.empty()) out += " [COMMAND]";
    return out;
}

std::string render_help(const CommandDef& root, const std::vector<std::string>& path, std::string_view usage_name) {
    const CommandDef* command = command_at(root, path);
    if (!command) command = &root;
    std::string page;
    if (!command->about.empty()) page += command->about + "\n\n";
    fmt::format_to(std::back_inserter(page), "Usage: {}\n\n", usage_line(*command, usage_bin(usage_name, path)));

    std::vector<std::string> sections;
    // The sections go in this order: Commands, Arguments, Options.
    if (!command->subcommands.empty()) sections.push_back(commands_section(*command));
    std::vector<const ArgDef*> positionals;
    std::vector<const ArgDef*> options;
    for (const auto& arg : command->args) {
        if (is_listed_positional(arg)) positionals.push_back(&arg);
        // An argument lands in at most one list, since one test requires positional and the other
        // excludes it.
        if (is_listed_option(arg)) options.push_back(&arg);
    }
    if (!positionals.empty()) sections.push_back(arguments_section(positionals));
    if (!options.empty()) sections.push_back(options_section(options));
    page += join(sections, "\n\n");
    return trim_end(std::move(page)) + "\n";
}

// The root's name and version, one space apart, ending in a line feed.
std::string render_version(const CommandDef& root) { return root.name + " " + root.version + "\n"; }

}  // namespace corvalite::cli
