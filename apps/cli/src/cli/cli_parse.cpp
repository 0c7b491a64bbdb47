/*
 * Runs the whole command-line pipeline: it builds the definition with its automatic entries and
 * matches the words against it. The result is then either a help page, a version line or a usage
 * error rendered as text, or the typed record filled from the matches. Errors from filling are
 * rendered the same way as errors from matching. print_parse_stop then sends any text to the right
 * stream and picks the exit code.
 */
#include "cli/cli_parse.hpp"

#include "cli/cli_definition.hpp"
#include "cli/cli_errors.hpp"
#include "cli/cli_fill.hpp"
#include "cli/cli_help.hpp"
#include "cli/cli_matcher.hpp"
#include "common/utf8.hpp"

namespace corvalite::cli {
namespace {}  // namespace

ParseOutcome parse_words(const std::vector<std::string>& words, std::string_view usage_name) {
    // The definition is rebuilt on every call, and help is rendered from the same definition the
    // words were matched against.
    const CommandDef root = with_automatic_entries(cli_command());
    MatchOutcome matched = match_words(root, words);
    if (auto* help = std::get_if<HelpRequest>(&matched)) return HelpText{render_help(root, help->path, usage_name)};
    if (std::holds_alternative<VersionRequest>(matched)) return VersionText{render_version(root)};
    if (auto* error = std::get_if<UsageError>(&matched)) {
        return ErrorText{render_usage_error(*error, root, usage_name)};
    }
    auto filled = fill_cli(std::get<ArgMatches>(matched));
    if (auto* error = std::get_if<UsageError>(&filled)) {
        // Rendered against a fresh definition, like every other usage error.
        return ErrorText{render_usage_error(*error, with_automatic_entries(cli_command()), usage_name)};
    }
    return std::get<Cli>(std::move(filled));
}

std::string usage_name_from_argv0(const char* argv0) {
    const std::string fallback = "corvalite";
    if (!argv0) return fallback;
    std::string_view path(argv0);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "." and ".." also fall back, so "./.." gives the fallback name.
    if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) return fallback;
    return std::string(name);
}

ParseOutcome parse_argv(int argc, const char* const* argv) {
    std::vector<std::string> words;
    // argv[0] is skipped, and each remaining word is copied as it is, whatever its encoding.
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    // With argc 0 there is no argv[0], and the fallback name is used.
    return parse_words(words, usage_name_from_argv0(argc > 0 ? argv[0] : nullptr));
}

ExitCode print_parse_stop(const ParseOutcome& outcome, console::Output& out) {
    if (const auto* help = std::get_if<HelpText>(&outcome)) {
        out.out(help->text);
        return ExitCode::success;
    }
    if (const auto* version = std::get_if<VersionText>(&outcome)) {
        out.out(version->text);
        return ExitCode::success;
    }
    // A record also falls through to here: it prints nothing and still yields not_completed.
    if (const auto* error = std::get_if<ErrorText>(&outcome)) out.err(error->text);
    return ExitCode::not_completed;
}

}  // namespace corvalite::cli
