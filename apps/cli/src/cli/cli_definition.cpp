/*
 * Builds the command-line definition as a tree of `CommandDef` and `ArgDef` values and offers
 * lookups over that tree. Each argument is bound to a field of the parsed `Cli` record through a
 * `Field` accessor. `option`, `flag` and `positional` derive the argument's kind, value names and
 * required mark from the field's C++ type, and its `assign` callback stores a parsed
 * `MatchedValue` into the field. Subcommand fields are reached with `std::get` on `cli.command`,
 * so a subcommand's `select` must set that alternative before any of its arguments are assigned.
 * `with_automatic_entries` then adds help and version entries and a help subcommand throughout the
 * tree.
 */
#include "cli/cli_definition.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "common/version.hpp"

namespace corvalite::cli {
namespace {

constexpr const char* kProgramName = "corvalite";
constexpr const char* kAbout = "Precise hardware detection for local AI model compatibility";

// The type names a mismatch message shows for each stored value.
template <class T>
struct TypeName;
template <>
struct TypeName<bool> {
    static constexpr std::string_view value = "bool";
};
template <>
struct TypeName<std::string> {
    static constexpr std::string_view value = "String";
};
template <>
struct TypeName<std::uint64_t> {
    static constexpr std::string_view value = "u64";
};
template <>
struct TypeName<float> {
    static constexpr std::string_view value = "f32";
};

// An `EnumChoice` reports the type text it carries; any other stored alternative needs a
// `TypeName` specialization, or this fails to compile.
std::string_view stored_type_name(const MatchedValue& value) {
    return std::visit(
        [](const auto& v) -> std::string_view {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, EnumChoice>) {
                return v.type;
            } else {
                return TypeName<V>::value;
            }
        },
        value);
}

template <class T>
std::string_view wanted_type_name() {
    // Enum fields are named by `EnumNames<T>::type`; other fields by `TypeName`.
    if constexpr (std::is_enum_v<T>) {
        return EnumNames<T>::type;
    } else {
        return TypeName<T>::value;
    }
}

// The value as the field's type; any other stored type is a defect of the program.
template <class T>
T take_value(std::string_view id, const MatchedValue& value) {
    // An enum value is accepted only if its type text matches this enum's and its index lies
    // within the names. The index is then cast straight to the enum, so `EnumNames<T>::names` must
    // list names in enumerator order, starting from 0.
    if constexpr (std::is_enum_v<T>) {
        const auto* choice = std::get_if<EnumChoice>(&value);
        if (choice && choice->type == EnumNames<T>::type && choice->index < EnumNames<T>::names.size()) {
            return static_cast<T>(choice->index);
        }
    } else {
        if (const auto* v = std::get_if<T>(&value)) return *v;
    }
    // `definition_mismatch` aborts the process, so control never leaves this function without a
    // value.
    definition_mismatch(id, fmt::format("Could not downcast to {}, need to downcast to {}", wanted_type_name<T>(),
                                        stored_type_name(value)));
}

// What a field of type T holds and whether it can be empty.
template <class T>
struct FieldType {
    using value = T;
    static constexpr bool optional = false;
};
template <class T>
struct FieldType<std::optional<T>> {
    using value = T;
    static constexpr bool optional = true;
};

// How an argument reads the value of a field of type T.
template <class T>
constexpr ArgKind kind_of() {
    // Any type not listed here becomes `Choice`, meaning it is treated as an enum; `take_value`
    // and `bound` then require `EnumNames` for it.
    if constexpr (std::is_same_v<T, bool>)
        return ArgKind::Flag;
    else if constexpr (std::is_same_v<T, std::string>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return ArgKind::Count;
    else if constexpr (std::is_same_v<T, float>)
        return ArgKind::Float;
    else
        return ArgKind::Choice;
}

// The field of the parsed record an argument fills.
template <class T>
using Field = std::function<T&(Cli&)>;

// A field of the top level (C = Cli) or of subcommand C.
template <class C, class T>
Field<T> field_of(T C::*member) {
    if constexpr (std::is_same_v<C, Cli>) {
        // Top-level fields are read directly from the `Cli` record.
        return [member](Cli& cli) -> T& { return cli.*member; };
    } else {
        // `std::get` throws `std::bad_variant_access` if `cli.command` holds a different
        // subcommand; this is why `select` must run first.
        return [member](Cli& cli) -> T& { return std::get<C>(*cli.command).*member; };
    }
}

// A field of subcommand C's shared pass options.
template <class C, class T>
Field<T> pass_field_of(T PassOptions::*member) {
    // Same access rule as `field_of`, but reaches one level deeper into the subcommand's `pass`
    // member.
    return [member](Cli& cli) -> T& { return std::get<C>(*cli.command).pass.*member; };
}

template <class E>
std::vector<PossibleValue> possible_values() {
    std::vector<PossibleValue> out;
    // Values follow the `EnumNames` order with empty help; `mode_positional` fills in the help
    // texts by index afterwards.
    for (const auto name : EnumNames<E>::names) out.push_back({std::string(name), {}});
    return out;
}

// How an argument is named and described.
struct ArgNames {
    std::string id;
    char short_name = 0;
    std::string long_name;
    std::string value_name;
    std::string help;
};

// An argument bound to `field`: its identifier, its kind (and for an enum, its value
// names) and whether it needs a value all follow from the field.
template <class T>
ArgDef bound(Field<T> field, ArgNames names) {
    using Value = typename FieldType<T>::value;
    ArgDef a;
    a.id = std::move(names.id);
    a.short_name = names.short_name;
    a.long_name = std::move(names.long_name);
    a.kind = kind_of<Value>();
    // A flag drops any value name, so its display never shows a `<VALUE>` part.
    if (a.kind != ArgKind::Flag) a.value_name = std::move(names.value_name);
    if constexpr (std::is_enum_v<Value>) {
        a.enum_type = std::string(EnumNames<Value>::type);
        a.values = possible_values<Value>();
    }
    a.help = std::move(names.help);
    // Required follows only from whether the field is `std::optional`. For example, a plain `bool`
    // flag field is marked required, while an `std::optional<std::string>` field is not.
    a.required = !FieldType<T>::optional;
    // The id is captured by value for the mismatch message, and the accessor is moved into the
    // closure, so every `ArgDef` owns its own field access.
    a.assign = [id = a.id, field = std::move(field)](Cli& cli, const MatchedValue& value) {
        field(cli) = take_value<Value>(id, value);
    };
    return a;
}

// The identifier of an option: its field's name, which is the long name with "_" for "-".
std::string id_of(std::string long_name) {
    // Example: "strict-stability" becomes "strict_stability", the id that `conflicting` and
    // `requiring` name.
    std::replace(long_name.begin(), long_name.end(), '-', '_');
    return long_name;
}

template <class T>
ArgDef option(Field<T> field, char short_name, std::string long_name, std::string value_name, std::string help) {
    std::string id = id_of(long_name);
    return bound(std::move(field),
                 {std::move(id), short_name, std::move(long_name), std::move(value_name), std::move(help)});
}
template <class C, class T>
ArgDef option(T C::*member, char short_name, std::string long_name, std::string value_name, std::string help) {
    return option(field_of(member), short_name, std::move(long_name), std::move(value_name), std::move(help));
}

template <class T>
ArgDef flag(Field<T> field, char short_name, std::string long_name, std::string help) {
    // Rejects non-bool fields at compile time; an optional bool would also fail here.
    static_assert(std::is_same_v<T, bool>, "a flag fills a bool field");
    return option(std::move(field), short_name, std::move(long_name), {}, std::move(help));
}
template <class C, class T>
ArgDef flag(T C::*member, char short_name, std::string long_name, std::string help) {
    return flag(field_of(member), short_name, std::move(long_name), std::move(help));
}

template <class C, class T>
ArgDef positional(T C::*member, std::string id, std::string value_name, std::string help) {
    // A positional has no short or long name, so its id must be given explicitly; `find_long` and
    // `find_short` can never return it.
    ArgDef a = bound(field_of(member), {std::move(id), 0, {}, std::move(value_name), std::move(help)});
    a.positional = true;
    return a;
}

ArgDef with_default(ArgDef a, std::string default_value) {
    a.default_value = std::move(default_value);
    return a;
}

ArgDef hidden(ArgDef a) {
    a.hidden = true;
    return a;
}

ArgDef conflicting(ArgDef a, std::string other_id) {
    a.conflicts_with.push_back(std::move(other_id));
    return a;
}

ArgDef requiring(ArgDef a, std::string other_id) {
    a.requires_args.push_back(std::move(other_id));
    return a;
}

template <class C>
ArgDef mode_positional() {
    // Defaults to "quick" and is hidden from help output.
    ArgDef a = hidden(with_default(positional(&C::_mode, "_mode", "MODE",
                                              "Legacy positional mode alias kept for backward compatibility (ignored)"),
                                   "quick"));
    // The help texts are set by index, so the `_mode` enum's names must include at least three
    // entries, in this order.
    a.values[0].help = "Canonical verified benchmark (TinyLlama real inference, ~670MB first run)";
    a.values[1].help = "Backward-compatible alias of quick";
    a.values[2].help = "Historical alias from older CLI versions";
    return a;
}

template <class C>
ArgDef yes_flag() {
    return flag(pass_field_of<C>(&PassOptions::yes), 'y', "yes", "Skip confirmation prompts");
}
template <class C>
ArgDef run_anonymous_flag() {
    return flag(&C::anonymous, 'a', "anonymous", "Anonymous submission (don't show in public leaderboard)");
}
template <class C>
ArgDef context_sweep_flag() {
    return flag(&C::context_sweep, 0, "context-sweep",
                "Run real context sweep for compatibility evidence (adds runtime)");
}
// The options every pass command ends with: strict, fast (which excludes strict) and the probe.
template <class C>
std::vector<ArgDef> pass_mode_options() {
    // The fast flag names "strict_stability", which is the id derived from "strict-stability". The
    // probe option's kind and required mark come from its field's type, like any other option.
    return {flag(pass_field_of<C>(&PassOptions::strict_stability), 0, "strict-stability",
                 "Run 3 canonical passes and select median run for higher score stability"),
            conflicting(flag(pass_field_of<C>(&PassOptions::fast), 0, "fast",
                             "Single-pass fast mode (non-competitive by default; lower confidence)"),
                        "strict_stability"),
            hidden(option(pass_field_of<C>(&PassOptions::stability_probe), 0, "stability-probe", "STABILITY_PROBE",
                          "Engineering-only repeated stability probe (no submit, writes JSON artifact)"))};
}

std::vector<ArgDef> joined(std::vector<ArgDef> head, std::vector<ArgDef> tail) {
    // The tail is appended after the head, so argument order is preserved across the join.
    for (auto& a : tail) head.push_back(std::move(a));
    return head;
}

template <class C>
CommandDef subcommand(std::string name, std::string group, std::string about, std::vector<ArgDef> args) {
    CommandDef c;
    c.name = std::move(name);
    c.group = std::move(group);
    c.about = std::move(about);
    c.args = std::move(args);
    // Replaces any earlier alternative with a default-constructed `C`, so every field of that
    // subcommand starts from its default.
    c.select = [](Cli& cli) { cli.command = C{}; };
    return c;
}

// An entry the parser adds by itself; it fills no field.
ArgDef parser_entry(std::string id, char short_name, std::string long_name, ArgKind kind, std::string help) {
    // It has no `assign` callback, values or default; the parser handles such entries by their
    // kind.
    ArgDef a;
    a.id = std::move(id);
    a.short_name = short_name;
    a.long_name = std::move(long_name);
    a.kind = kind;
    a.help = std::move(help);
    return a;
}

}  // namespace

void definition_mismatch(std::string_view id, std::string_view reason) {
    // A defect of the program, not of the command line: no output object reaches here.
    std::fflush(stdout);
    std::fputs(fmt::format("Mismatch between definition and access of `{}`. {}\n", id, reason).c_str(), stderr);
    std::abort();
}

CommandDef cli_command() {
    CommandDef top;
    top.name = kProgramName;
    top.version = std::string(kVersion);
    top.about = kAbout;
    top.group = "Cli";
    // `cli_subcommands` fills in only the subcommands, so assigning `top.args` afterwards keeps
    // them.
    top = cli_subcommands(std::move(top));
    // Short names need be unique only within one command, since `find_short` returns the first
    // match. The root and `run` use -a for anonymous, while `fit` and `submit` use -A because
    // `submit` already gives -a to api-url.
    top.args = {
        hidden(
            flag(&Cli::quick, 'q', "quick", "Legacy alias for default benchmark (kept for compatibility; no effect)")),
        flag(&Cli::yes, 'y', "yes", "Skip confirmation prompts"),
        flag(&Cli::anonymous, 'a', "anonymous", "Anonymous submission"),
    };
    return top;
}

CommandDef cli_subcommands(CommandDef command) {
    auto& subs = command.subcommands;
    // Subcommands are stored in this push order, and `find_subcommand` returns the first one whose
    // name matches.
    subs.push_back(subcommand<Run>(
        "run", "Run", "Run full canonical workflow: detect, benchmark, submit, and open results",
        joined({mode_positional<Run>(), yes_flag<Run>(), run_anonymous_flag<Run>(), context_sweep_flag<Run>()},
               pass_mode_options<Run>())));
    subs.push_back(
        subcommand<Detect>("detect", "Detect", "Detect all hardware components",
                           {with_default(option(&Detect::format, 'f', "format", "FORMAT", "Output format"), "pretty"),
                            option(&Detect::output, 'o', "output", "OUTPUT", "Save to file"),
                            flag(&Detect::detailed, 'd', "detailed", "Include detailed info")}));
    subs.push_back(subcommand<Check>(
        "check", "Check", "Check compatibility with local AI models",
        {with_default(positional(&Check::model, "model", "MODEL", "Model to check (e.g., \"llama-2-7b\", \"all\")"),
                      "all"),
         flag(&Check::all, 'a', "all", "Show all models, not just compatible ones"),
         with_default(option(&Check::format, 'f', "format", "FORMAT", "Output format"), "pretty")}));
    subs.push_back(subcommand<Fit>(
        "fit", "Fit", "Instant model-fit estimation (no download, no benchmark)",
        {with_default(option(&Fit::capability, 0, "capability", "CAPABILITY", "Capability focus"), "all"),
         with_default(option(&Fit::top, 0, "top", "TOP", "Number of recommendations to show"), "10"),
         flag(&Fit::json, 0, "json", "Output as JSON"),
         flag(&Fit::submit, 0, "submit", "Submit this estimated fit run to Corvalite"),
         flag(&Fit::anonymous, 'A', "anonymous", "Anonymous submission (only with --submit)")}));
    subs.push_back(subcommand<Benchmark>(
        "benchmark", "Benchmark", "Run canonical benchmark anonymously",
        joined({mode_positional<Benchmark>(), yes_flag<Benchmark>(), context_sweep_flag<Benchmark>()},
               pass_mode_options<Benchmark>())));
    subs.push_back(subcommand<ContextSweep>(
        "context-sweep", "ContextSweep", "Run canonical benchmark with real context sweep enabled",
        joined({yes_flag<ContextSweep>(), run_anonymous_flag<ContextSweep>()}, pass_mode_options<ContextSweep>())));
    subs.push_back(subcommand<Report>(
        "report", "Report", "Generate compatibility report",
        {with_default(option(&Report::format, 'f', "format", "FORMAT", "Report format"), "html"),
         with_default(option(&Report::output, 'o', "output", "OUTPUT", "Output file"), "corvalite-report"),
         flag(&Report::open, 'O', "open", "Open report after generation")}));
    subs.push_back(subcommand<Submit>("submit", "Submit", "Submit results to Corvalite database",
                                      {option(&Submit::api_url, 'a', "api-url", "API_URL", "API endpoint URL"),
                                       flag(&Submit::anonymous, 'A', "anonymous", "Anonymous submission")}));
    subs.push_back(
        subcommand<Models>("models", "Models", "List supported local AI models",
                           {option(&Models::vendor, 'v', "vendor", "VENDOR", "Filter by vendor"),
                            option(&Models::min_vram, 'm', "min-vram", "MIN_VRAM", "Filter by minimum VRAM (GB)"),
                            option(&Models::max_vram, 'M', "max-vram", "MAX_VRAM", "Filter by maximum VRAM (GB)")}));
    // `file` and `manifest` each name the other as a conflict, and `sha256-file` requires `file`.
    // All three refer to ids derived from the long names.
    subs.push_back(subcommand<VerifyRelease>(
        "verify-release", "VerifyRelease", "Verify official release binaries or a local release manifest",
        {conflicting(
             option(&VerifyRelease::file, 0, "file", "FILE", "Release binary to verify against a .sha256 sidecar"),
             "manifest"),
         requiring(option(&VerifyRelease::sha256_file, 0, "sha256-file", "SHA256_FILE",
                          "Optional checksum sidecar path (defaults to <file>.sha256)"),
                   "file"),
         conflicting(option(&VerifyRelease::manifest, 0, "manifest", "MANIFEST",
                            "Release manifest to verify (maintainer/internal workflow)"),
                     "file")}));
    return command;
}

CommandDef with_automatic_entries(CommandDef command) {
    // Subcommands are processed before the help subcommand is appended, so the new help command
    // does not receive entries of its own.
    for (auto& sub : command.subcommands) sub = with_automatic_entries(std::move(sub));
    // Returning here keeps a help command from getting another help flag or subcommand.
    if (command.is_help_command) return command;
    command.args.push_back(parser_entry("help", 'h', "help", ArgKind::Help, "Print help"));
    // Only a command with a version text gets -V; in this definition that is only the root.
    if (!command.version.empty()) {
        command.args.push_back(parser_entry("version", 'V', "version", ArgKind::Version, "Print version"));
    }
    // Only a command that has subcommands gets a `help` subcommand; its positional takes any
    // number of subcommand names.
    if (!command.subcommands.empty()) {
        ArgDef names = parser_entry("subcommand", 0, {}, ArgKind::Text, "Print help for the subcommand(s)");
        names.value_name = "COMMAND";
        names.positional = true;
        names.multiple = true;
        CommandDef help_command;
        help_command.name = "help";
        help_command.about = "Print this message or the help of the given subcommand(s)";
        help_command.args = {std::move(names)};
        help_command.is_help_command = true;
        command.subcommands.push_back(std::move(help_command));
    }
    return command;
}

const CommandDef* find_subcommand(const CommandDef& command, std::string_view name) {
    for (const auto& sub : command.subcommands) {
        if (sub.name == name) return &sub;
    }
    // Returns a null pointer when no subcommand has that name.
    return nullptr;
}

const CommandDef* command_at(const CommandDef& root, const std::vector<std::string>& path) {
    // An empty path returns the root itself; any unknown name along the way returns a null
    // pointer.
    const CommandDef* at = &root;
    for (const auto& name : path) {
        at = find_subcommand(*at, name);
        if (!at) return nullptr;
    }
    return at;
}

const ArgDef* find_long(const CommandDef& command, std::string_view long_name) {
    for (const auto& arg : command.args) {
        // Positionals are skipped because their long name is empty.
        if (!arg.positional && arg.long_name == long_name) return &arg;
    }
    return nullptr;
}

const ArgDef* find_short(const CommandDef& command, char short_name) {
    for (const auto& arg : command.args) {
        // A query for 0 never matches, so arguments without a short name are never returned for
        // it.
        if (short_name != 0 && arg.short_name == short_name) return &arg;
    }
    return nullptr;
}

const ArgDef* find_arg(const CommandDef& command, std::string_view id) {
    for (const auto& arg : command.args) {
        if (arg.id == id) return &arg;
    }
    return nullptr;
}

bool takes_value(const ArgDef& arg) {
    switch (arg.kind) {
        case ArgKind::Text:
        case ArgKind::Count:
        case ArgKind::Float:
        case ArgKind::Choice: return true;
        case ArgKind::Flag:
        case ArgKind::Help:
        case ArgKind::Version: return false;
    }
    // Reached only for a value outside the listed enumerators; such a value is treated as taking
    // no value.
    return false;
}

std::string arg_display(const ArgDef& arg) {
    // Examples: "[MODEL]" for a positional, or "[COMMAND]..." when the positional takes several
    // values.
    if (arg.positional) return "[" + arg.value_name + "]" + (arg.multiple ? "..." : "");
    // An option shows its long name if it has one, otherwise its short name, e.g. "--format
    // <FORMAT>", "--yes" or "-x".
    std::string out = !arg.long_name.empty() ? "--" + arg.long_name : std::string("-") + arg.short_name;
    if (takes_value(arg)) out += " <" + arg.value_name + ">";
    return out;
}

std::vector<std::string> value_names(const ArgDef& arg) {
    std::vector<std::string> out;
    // Returns the names in the order `possible_values` produced them.
    for (const auto& v : arg.values) out.push_back(v.name);
    return out;
}

bool has_help_flag(const CommandDef& command) {
    for (const auto& arg : command.args) {
        // True once `with_automatic_entries` has added the help entry, and for any command whose
        // arguments include a Help-kind entry.
        if (arg.kind == ArgKind::Help) return true;
    }
    return false;
}

}  // namespace corvalite::cli
