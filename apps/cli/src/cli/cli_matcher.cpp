/*
 * Walks the command-line words once, left to right, against one command definition at a time,
 * holding per-command state in a Level. Each word is tried in turn as a pending option's value, a
 * subcommand name, the "--" marker, a long or short option, and finally a positional. The first
 * handler that returns a Stop ends matching with that help, version or error result. A subcommand
 * word hands the shared index to a recursive match of that subcommand, which takes every remaining
 * word, so the parent keeps only what came before it. When the words run out, finish applies
 * defaults and checks conflicts and requirements.
 */
#include "cli/cli_matcher.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/similarity.hpp"
#include "cli/value_parsers.hpp"
#include "common/utf8.hpp"

namespace corvalite::cli {
namespace {

/// Anything that ends matching before the words run out.
using Stop = std::variant<HelpRequest, VersionRequest, UsageError>;
/// Nothing (go on) or the reason to stop.
using Step = std::optional<Stop>;

/// Matching state of one command.
struct Level {
    // A reference into the definition; `given` and `pending` point into its `args`, so the
    // definition must outlive matching.
    const CommandDef& cmd;
    // Subcommand names from the top down to this command; it is copied into every error and help
    // request raised here.
    std::vector<std::string> path;
    std::vector<const ArgDef*> given;  ///< in the order of first appearance
    // One entry per given argument with its parsed value, in the order the words arrived; finish
    // regroups them in declaration order.
    std::vector<std::pair<std::string, MatchedValue>> values;
    // Index of the next unfilled positional; positionals are filled strictly one after another.
    std::size_t positionals_used = 0;
    const ArgDef* pending = nullptr;  ///< an option still waiting for its value word
    bool trailing = false;            ///< after "--": every word is a positional value
};

// Every error raised while matching this command carries its path, so the message can show this
// command's usage line.
UsageError error_at(const Level& level, UsageErrorKind kind) {
    UsageError e;
    e.kind = kind;
    e.path = level.path;
    return e;
}

// A lone "-" is not an option and falls through to positional handling, while a word such as "-5"
// does count as one.
bool looks_like_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// Collected in declaration order, which is the order in which positional words fill them.
std::vector<const ArgDef*> positionals_of(const CommandDef& cmd) {
    std::vector<const ArgDef*> out;
    for (const auto& arg : cmd.args) {
        if (arg.positional) out.push_back(&arg);
    }
    return out;
}

bool has_positionals(const CommandDef& cmd) { return !positionals_of(cmd).empty(); }

// A linear search by address: an argument counts as given only if this exact definition entry was
// recorded.
bool was_given(const Level& level, const ArgDef& arg) {
    return std::find(level.given.begin(), level.given.end(), &arg) != level.given.end();
}

// Used when an option that needs a value is followed by an option-like word or ends the words; the
// possible values are attached so the message can list them.
UsageError missing_value(const Level& level, const ArgDef& arg) {
    UsageError e = error_at(level, UsageErrorKind::InvalidValue);
    e.arg = arg_display(arg);
    e.possible_values = value_names(arg);
    return e;
}

/// Runs a value word through the argument's value parser.
std::variant<MatchedValue, UsageError> parse_value(const Level& level, const ArgDef& arg, std::string_view word) {
    const bool utf8 = is_valid_utf8(word);
    auto refused = [&](UsageErrorKind kind) {
        UsageError e = error_at(level, kind);
        e.arg = arg_display(arg);
        e.word = utf8_lossy(word);
        return e;
    };
    // Choices are looked up before the UTF-8 check, so a malformed word given to a choice gets
    // InvalidValue with its lossy text, while any other kind gets InvalidUtf8.
    if (arg.kind == ArgKind::Choice) {
        const auto names = value_names(arg);
        if (const auto index = parse_name(word, names)) return MatchedValue{EnumChoice{arg.enum_type, *index}};
        UsageError e = refused(UsageErrorKind::InvalidValue);
        e.possible_values = value_names(arg);
        auto similar = similar_names(e.word, names);
        // similar_names sorts ascending, so back() is the closest name, and only that one is
        // offered.
        if (!similar.empty()) {
            e.similar_kind = "value";
            e.similar = {similar.back()};
        }
        return e;
    }
    // This error carries only the kind and path, with neither the argument nor the word.
    if (!utf8) {
        UsageError e = error_at(level, UsageErrorKind::InvalidUtf8);
        return e;
    }
    switch (arg.kind) {
        case ArgKind::Text: return MatchedValue{std::string(word)};
        case ArgKind::Count: {
            auto count = parse_count(word);
            if (count) return MatchedValue{*count};
            UsageError e = refused(UsageErrorKind::ValueValidation);
            e.reason = count.error().message();
            return e;
        }
        case ArgKind::Float: {
            auto number = parse_float(word);
            if (number) return MatchedValue{*number};
            UsageError e = refused(UsageErrorKind::ValueValidation);
            e.reason = number.error().message();
            return e;
        }
        // Any other kind yields true.
        default: return MatchedValue{true};
    }
}

// Each argument may appear at most once per command, flags included; the second appearance is an
// error that names it.
Step note_given(Level& level, const ArgDef& arg) {
    if (was_given(level, arg)) {
        UsageError e = error_at(level, UsageErrorKind::ArgumentRepeated);
        e.arg = arg_display(arg);
        return e;
    }
    level.given.push_back(&arg);
    return std::nullopt;
}

Step accept_value(Level& level, const ArgDef& arg, std::string_view word) {
    // Repetition is checked before the value is parsed, so "--x 1 --x bad" reports the repeat and
    // not the bad value.
    if (Step stop = note_given(level, arg)) return stop;
    auto parsed = parse_value(level, arg, word);
    if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
    level.values.emplace_back(arg.id, std::get<MatchedValue>(std::move(parsed)));
    return std::nullopt;
}

Step accept_flag(Level& level, const ArgDef& arg) {
    // Help and version stop matching at once and are never recorded, so they never count as given
    // or repeated; help shows the page of the command where it appeared.
    if (arg.kind == ArgKind::Help) return HelpRequest{level.path};
    if (arg.kind == ArgKind::Version) return VersionRequest{};
    if (Step stop = note_given(level, arg)) return stop;
    level.values.emplace_back(arg.id, MatchedValue{true});
    return std::nullopt;
}

/// "--name", "--name=value".
Step on_long(Level& level, std::string_view body) {
    // Splits at the first '=', so "--format=a=b" names "format" with the value "a=b", and
    // "--format=" gives an empty value.
    const auto eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const std::optional<std::string_view> value =
        eq == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(body.substr(eq + 1));
    // A name that is not UTF-8 cannot match anything and is reported as unknown in lossy form.
    const ArgDef* arg = is_valid_utf8(name) ? find_long(level.cmd, name) : nullptr;
    if (!arg) {
        UsageError e = error_at(level, UsageErrorKind::UnknownArgument);
        e.word = std::string("--").append(utf8_lossy(name));
        std::vector<std::string> longs;
        // Suggestions come only from the visible long names of this command.
        for (const auto& a : level.cmd.args) {
            if (!a.positional && !a.hidden && !a.long_name.empty()) longs.push_back(a.long_name);
        }
        auto similar = similar_names(utf8_lossy(name), longs);
        if (!similar.empty()) {
            e.similar_kind = "argument";
            e.similar = {"--" + similar.back()};
        }
        // The "--" tip appears only when nothing similar was found and this command takes
        // positionals, which a word placed after "--" would fill.
        e.suggest_escape = e.similar.empty() && has_positionals(level.cmd);
        return e;
    }
    if (takes_value(*arg)) {
        if (value) return accept_value(level, *arg, *value);
        // Without "=value" the option waits for the next word, which the top of match_level's loop
        // takes.
        level.pending = arg;
        return std::nullopt;
    }
    // A flag given "=value" is refused, even when the value is empty, as in "--verbose=".
    if (value) {
        UsageError e = error_at(level, UsageErrorKind::UnexpectedValue);
        e.word = utf8_lossy(*value);
        e.arg = arg_display(*arg);
        return e;
    }
    return accept_flag(level, *arg);
}

/// Length of the longest well-formed UTF-8 prefix.
std::size_t valid_utf8_prefix(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        // The lead byte sets the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4; any other byte, such as a stray continuation byte, ends the prefix.
        const std::size_t len = lead < 0x80           ? 1
                                : (lead >> 5) == 0x6  ? 2
                                : (lead >> 4) == 0xE  ? 3
                                : (lead >> 3) == 0x1E ? 4
                                                      : 0;
        // Each whole sequence is also checked by is_valid_utf8, so a sequence that it rejects ends
        // the prefix as well.
        if (len == 0 || pos + len > text.size() || !is_valid_utf8(text.substr(pos, len))) break;
        pos += len;
    }
    return pos;
}

/// "-abc", "-fjson", "-f=json", "-f".
Step on_short(Level& level, std::string_view body) {
    // Computed once, so that everything from the first malformed byte onward can be reported as
    // one unknown word.
    const std::size_t valid = valid_utf8_prefix(body);
    std::size_t pos = 0;
    // Each pass takes one code point. Flags are accepted and the loop goes on, while the first
    // option that takes a value ends the word. For example, with -v a flag and -f taking a value,
    // "-vfjson" gives v and then f = "json", and "-vf" leaves f pending for the next word.
    while (pos < body.size()) {
        auto unknown = [&](std::string shown) {
            UsageError e = error_at(level, UsageErrorKind::UnknownArgument);
            e.word = std::string("-").append(shown);
            e.suggest_escape = has_positionals(level.cmd);
            return e;
        };
        if (pos >= valid) return unknown(utf8_lossy(body.substr(pos)));
        const std::size_t start = pos;
        next_code_point(body.substr(0, valid), pos);
        const std::string_view flag_text = body.substr(start, pos - start);
        // Short options are single bytes, so a multi-byte code point is always unknown.
        const ArgDef* arg = flag_text.size() == 1 ? find_short(level.cmd, flag_text.front()) : nullptr;
        if (!arg) return unknown(std::string(flag_text));
        if (!takes_value(*arg)) {
            if (Step stop = accept_flag(level, *arg)) return stop;
            continue;
        }
        std::string_view rest = body.substr(pos);
        if (rest.empty()) {
            level.pending = arg;
            return std::nullopt;
        }
        // One '=' is dropped, so "-f=json" and "-fjson" match alike, and "-f=" gives an empty
        // value.
        if (rest.front() == '=') rest.remove_prefix(1);
        return accept_value(level, *arg, rest);
    }
    return std::nullopt;
}

/// A word that is no option: the next positional, or an unknown word.
Step on_positional(Level& level, std::string_view word) {
    const auto positionals = positionals_of(level.cmd);
    // Positionals fill in declaration order; once all of them are taken, any extra word is an
    // error.
    if (level.positionals_used < positionals.size()) {
        return accept_value(level, *positionals[level.positionals_used++], word);
    }
    const std::string shown = utf8_lossy(word);
    // For a command with subcommands, the extra word is reported as an unrecognized subcommand,
    // unless it came after "--" and names a real subcommand, in which case it is an unknown
    // argument.
    if (!level.cmd.subcommands.empty() &&
        !(level.trailing && is_valid_utf8(word) && find_subcommand(level.cmd, word))) {
        UsageError e = error_at(level, UsageErrorKind::UnrecognizedSubcommand);
        e.word = shown;
        std::vector<std::string> names;
        for (const auto& sub : level.cmd.subcommands) names.push_back(sub.name);
        // Every close match is kept here, least similar first, not just the closest.
        e.similar = similar_names(shown, names);
        if (!e.similar.empty()) e.similar_kind = "subcommand";
        return e;
    }
    UsageError e = error_at(level, UsageErrorKind::UnknownArgument);
    e.word = shown;
    return e;
}

/// `help` followed by subcommand names: the page of the command they lead to.
Stop help_subcommand(const Level& level, const std::vector<std::string>& words, std::size_t from) {
    // Each word after `help` must name a subcommand of the one before it; "help" alone gives this
    // command's own page.
    const CommandDef* at = &level.cmd;
    std::vector<std::string> path = level.path;
    for (std::size_t i = from; i < words.size(); ++i) {
        const CommandDef* next = is_valid_utf8(words[i]) ? find_subcommand(*at, words[i]) : nullptr;
        if (!next) {
            UsageError e;
            e.kind = UsageErrorKind::UnrecognizedSubcommand;
            // The path is the part walked so far, so the usage line shown belongs to the last
            // command found.
            e.path = path;
            e.word = utf8_lossy(words[i]);
            return e;
        }
        at = next;
        path.push_back(next->name);
    }
    return HelpRequest{path};
}

/// Defaults, then the relations between the arguments given.
std::variant<ArgMatches, UsageError> finish(Level& level) {
    ArgMatches m;
    // Values are rebuilt in declaration order; help and version entries are left out of both
    // `declared` and `values`.
    for (const auto& arg : level.cmd.args) {
        if (arg.kind == ArgKind::Help || arg.kind == ArgKind::Version) continue;
        m.declared.push_back(arg.id);
        if (was_given(level, arg)) {
            for (auto& [id, value] : level.values) {
                if (id == arg.id) m.values.emplace_back(id, value);
            }
        } else if (arg.kind == ArgKind::Flag) {
            m.values.emplace_back(arg.id, MatchedValue{false});
        } else if (arg.default_value) {
            auto parsed = parse_value(level, arg, *arg.default_value);
            if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
            m.values.emplace_back(arg.id, std::get<MatchedValue>(std::move(parsed)));
        }
    }
    // The later of two conflicting arguments is the one reported.
    for (std::size_t j = 0; j < level.given.size(); ++j) {
        for (std::size_t k = 0; k < j; ++k) {
            const ArgDef& later = *level.given[j];
            const ArgDef& earlier = *level.given[k];
            auto lists = [](const ArgDef& a, const ArgDef& b) {
                return std::find(a.conflicts_with.begin(), a.conflicts_with.end(), b.id) != a.conflicts_with.end();
            };
            if (lists(later, earlier) || lists(earlier, later)) {
                UsageError e = error_at(level, UsageErrorKind::ArgumentConflict);
                e.arg = arg_display(later);
                e.others = {arg_display(earlier)};
                return e;
            }
        }
    }
    std::vector<std::string> missing;
    // Requirements of all given arguments are gathered before anything is reported, de-duplicated
    // by display text and kept in first-seen order; an id that the command does not define is
    // skipped.
    for (const ArgDef* arg : level.given) {
        for (const auto& id : arg->requires_args) {
            const ArgDef* needed = find_arg(level.cmd, id);
            if (!needed || was_given(level, *needed)) continue;
            const std::string shown = arg_display(*needed);
            if (std::find(missing.begin(), missing.end(), shown) == missing.end()) missing.push_back(shown);
        }
    }
    if (!missing.empty()) {
        UsageError e = error_at(level, UsageErrorKind::MissingRequired);
        e.others = std::move(missing);
        return e;
    }
    return m;
}

MatchOutcome match_level(const CommandDef& cmd, std::vector<std::string> path, const std::vector<std::string>& words,
                         std::size_t& i) {
    // The index is shared by reference with the recursive calls, so a subcommand's match advances
    // it for the caller too.
    Level level{cmd, std::move(path), {}, {}, 0, nullptr, false};
    std::optional<std::pair<std::string, ArgMatches>> selected;
    // Turns whichever stop it holds into the matching MatchOutcome alternative.
    auto as_outcome = [](Stop stop) { return std::visit([](auto&& s) -> MatchOutcome { return s; }, std::move(stop)); };

    for (; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (level.pending) {
            // A word that looks like an option is never taken as a value.
            if (looks_like_option(word)) return missing_value(level, *level.pending);
            const ArgDef& arg = *std::exchange(level.pending, nullptr);
            if (Step stop = accept_value(level, arg, word)) return as_outcome(std::move(*stop));
            continue;
        }
        if (!level.trailing) {
            // Subcommand names are tried before any option parsing, and are not tried after "--".
            if (const CommandDef* sub = is_valid_utf8(word) ? find_subcommand(cmd, word) : nullptr) {
                // A help subcommand ends matching here, without running finish on the options
                // already seen at this level.
                if (sub->is_help_command) return as_outcome(help_subcommand(level, words, i + 1));
                std::vector<std::string> sub_path = level.path;
                sub_path.push_back(sub->name);
                // Skips the subcommand word. The child's loop runs to the end of the words, so
                // nothing is left here after it returns.
                ++i;
                MatchOutcome child = match_level(*sub, std::move(sub_path), words, i);
                // The child's help, version or error result is passed up unchanged.
                if (!std::holds_alternative<ArgMatches>(child)) return child;
                selected.emplace(sub->name, std::get<ArgMatches>(std::move(child)));
                break;
            }
            if (word == "--") {
                level.trailing = true;
                continue;
            }
            if (word.substr(0, 2) == "--") {
                if (Step stop = on_long(level, word.substr(2))) return as_outcome(std::move(*stop));
                continue;
            }
            if (looks_like_option(word)) {
                if (Step stop = on_short(level, word.substr(1))) return as_outcome(std::move(*stop));
                continue;
            }
        }
        if (Step stop = on_positional(level, word)) return as_outcome(std::move(*stop));
    }
    // An option still waiting for its value when the words run out gets the missing-value error.
    if (level.pending) return missing_value(level, *level.pending);

    auto finished = finish(level);
    if (auto* error = std::get_if<UsageError>(&finished)) return *error;
    ArgMatches matches = std::get<ArgMatches>(std::move(finished));
    // The subcommand's matches are attached only after this level's own checks have passed.
    if (selected) {
        matches.subcommand_name = selected->first;
        matches.subcommand.push_back(std::move(selected->second));
    }
    return matches;
}

}  // namespace

// Each call starts at the first word with an empty path.
MatchOutcome match_words(const CommandDef& root, const std::vector<std::string>& words) {
    std::size_t i = 0;
    return match_level(root, {}, words, i);
}

}  // namespace corvalite::cli
