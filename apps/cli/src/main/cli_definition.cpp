/*
 * Builds the declarative tree the argument matcher and help text read: a top-level command with
 * three flags and ten subcommands, each a list of ArgDef records made by small factory helpers.
 * cli_command assembles the tree, and with_automatic_entries then walks it recursively, adding
 * --help everywhere, --version where a version is set, and a generated "help" subcommand where
 * subcommands exist. The lookup helpers find a subcommand by name or by path, and an argument by
 * long name, short letter or id. Argument ids here must equal the ids cli_fill reads, or reading
 * aborts.
 */
#include "main/cli_definition.hpp"

#include <utility>

#include "common/version.hpp"

namespace corvalite::cli {
namespace {

constexpr const char* kProgramName = "corvalite";
constexpr const char* kAbout = "Precise hardware detection for local AI model compatibility";

// Makes one entry per name, in EnumNames<E>::names order, each with empty help. cli_fill casts a
// chosen index straight to E, so this order is also the enum's ordinal order.
template <class E>
std::vector<PossibleValue> possible_values() {
    std::vector<PossibleValue> out;
    for (const auto name : EnumNames<E>::names) out.push_back({std::string(name), {}});
    return out;
}

// Sets help by position, so it needs at least three BenchmarkMode names; with the enum's declared
// order, 0, 1 and 2 are Quick, Balanced and Comprehensive.
std::vector<PossibleValue> benchmark_mode_values() {
    auto values = possible_values<BenchmarkMode>();
    values[0].help = "Canonical verified benchmark (TinyLlama real inference, ~670MB first run)";
    values[1].help = "Backward-compatible alias of quick";
    values[2].help = "Historical alias from older CLI versions";
    return values;
}

// A short_name of 0 means the argument has no short form; find_short never matches 0. The kind
// starts as Flag, so the argument takes no value unless a caller changes kind.
ArgDef flag(std::string id, char short_name, std::string long_name, std::string help) {
    ArgDef a;
    a.id = std::move(id);
    a.short_name = short_name;
    a.long_name = std::move(long_name);
    a.kind = ArgKind::Flag;
    a.help = std::move(help);
    return a;
}

// Built on flag, then the Flag kind is replaced by the given kind, so it can be Text, Count, Float
// or Choice and takes a value.
ArgDef option(std::string id, char short_name, std::string long_name, std::string value_name, ArgKind kind,
              std::string help) {
    ArgDef a = flag(std::move(id), short_name, std::move(long_name), std::move(help));
    a.value_name = std::move(value_name);
    a.kind = kind;
    return a;
}

// Records the enum's type name and its allowed names. cli_fill checks that type name before it
// turns the chosen index into E. The default is stored as text, such as "pretty".
template <class E>
ArgDef choice(std::string id, char short_name, std::string long_name, std::string value_name, std::string default_value,
              std::string help) {
    ArgDef a = option(std::move(id), short_name, std::move(long_name), std::move(value_name), ArgKind::Choice,
                      std::move(help));
    a.enum_type = std::string(EnumNames<E>::type);
    a.values = possible_values<E>();
    a.default_value = std::move(default_value);
    return a;
}

// These wrappers take the ArgDef by value and return the changed copy, so they nest around a
// factory call, as in hidden(option(...)).
ArgDef with_default(ArgDef a, std::string default_value) {
    a.default_value = std::move(default_value);
    return a;
}

ArgDef hidden(ArgDef a) {
    a.hidden = true;
    return a;
}

// Records the conflict only on this argument. verify-release wraps both file and manifest so each
// names the other, while fast names strict_stability in one direction only.
ArgDef conflicting(ArgDef a, std::string other_id) {
    a.conflicts_with.push_back(std::move(other_id));
    return a;
}

ArgDef requiring(ArgDef a, std::string other_id) {
    a.requires_args.push_back(std::move(other_id));
    return a;
}

// Hidden positional whose id starts with an underscore, as the Run and Benchmark fields are named.
// Its default "quick" gives the field a value when no word is given, which read_run and
// read_benchmark need because they read it as required.
ArgDef mode_positional() {
    ArgDef a;
    a.id = "_mode";
    a.value_name = "MODE";
    a.kind = ArgKind::Choice;
    a.enum_type = std::string(EnumNames<BenchmarkMode>::type);
    a.values = benchmark_mode_values();
    a.default_value = "quick";
    a.help = "Legacy positional mode alias kept for backward compatibility (ignored)";
    a.hidden = true;
    a.positional = true;
    return a;
}

// Shared factories give run, benchmark and context-sweep identical definitions of the same
// options.
ArgDef yes_flag() { return flag("yes", 'y', "yes", "Skip confirmation prompts"); }
ArgDef run_anonymous_flag() {
    return flag("anonymous", 'a', "anonymous", "Anonymous submission (don't show in public leaderboard)");
}
ArgDef context_sweep_flag() {
    return flag("context_sweep", 0, "context-sweep",
                "Run real context sweep for compatibility evidence (adds runtime)");
}
ArgDef strict_stability_flag() {
    return flag("strict_stability", 0, "strict-stability",
                "Run 3 canonical passes and select median run for higher score stability");
}
ArgDef fast_flag() {
    return conflicting(flag("fast", 0, "fast", "Single-pass fast mode (non-competitive by default; lower confidence)"),
                       "strict_stability");
}
// A Count value that stays empty unless given, since it has no default; cli_fill reads it as an
// optional u64.
ArgDef stability_probe_option() {
    return hidden(option("stability_probe", 0, "stability-probe", "STABILITY_PROBE", ArgKind::Count,
                         "Engineering-only repeated stability probe (no submit, writes JSON artifact)"));
}

CommandDef subcommand(std::string name, std::string group, std::string about, std::vector<ArgDef> args) {
    CommandDef c;
    c.name = std::move(name);
    c.group = std::move(group);
    c.about = std::move(about);
    c.args = std::move(args);
    return c;
}

}  // namespace

// The program name and version go only on this root, so with_automatic_entries adds --version here
// alone. cli_subcommands touches only subcommands, so assigning args afterwards loses nothing.
CommandDef cli_command() {
    CommandDef top;
    top.name = kProgramName;
    top.version = std::string(kVersion);
    top.about = kAbout;
    top.group = "Cli";
    top = cli_subcommands(std::move(top));
    top.args = {
        hidden(flag("quick", 'q', "quick", "Legacy alias for default benchmark (kept for compatibility; no effect)")),
        flag("yes", 'y', "yes", "Skip confirmation prompts"),
        flag("anonymous", 'a', "anonymous", "Anonymous submission"),
    };
    return top;
}

// Appends the ten subcommands in the same order as the Commands variant. Short letters are scoped
// to each command, so -a means --anonymous on run, --all on check and --api-url on submit.
CommandDef cli_subcommands(CommandDef command) {
    auto& subs = command.subcommands;
    subs.push_back(subcommand("run", "Run", "Run full canonical workflow: detect, benchmark, submit, and open results",
                              {mode_positional(), yes_flag(), run_anonymous_flag(), context_sweep_flag(),
                               strict_stability_flag(), fast_flag(), stability_probe_option()}));
    subs.push_back(subcommand("detect", "Detect", "Detect all hardware components",
                              {choice<OutputFormat>("format", 'f', "format", "FORMAT", "pretty", "Output format"),
                               option("output", 'o', "output", "OUTPUT", ArgKind::Text, "Save to file"),
                               flag("detailed", 'd', "detailed", "Include detailed info")}));
    {
        // Optional positional with default "all", so `check` without a word checks every model.
        ArgDef model;
        model.id = "model";
        model.value_name = "MODEL";
        model.kind = ArgKind::Text;
        model.default_value = "all";
        model.help = "Model to check (e.g., \"llama-2-7b\", \"all\")";
        model.positional = true;
        subs.push_back(
            subcommand("check", "Check", "Check compatibility with local AI models",
                       {model, flag("all", 'a', "all", "Show all models, not just compatible ones"),
                        choice<OutputFormat>("format", 'f', "format", "FORMAT", "pretty", "Output format")}));
    }
    // The default "10" is text that the matcher reads as a Count, giving Fit::top a value when
    // --top is absent.
    subs.push_back(subcommand(
        "fit", "Fit", "Instant model-fit estimation (no download, no benchmark)",
        {choice<UseCase>("capability", 0, "capability", "CAPABILITY", "all", "Capability focus"),
         with_default(option("top", 0, "top", "TOP", ArgKind::Count, "Number of recommendations to show"), "10"),
         flag("json", 0, "json", "Output as JSON"),
         flag("submit", 0, "submit", "Submit this estimated fit run to Corvalite"),
         flag("anonymous", 'A', "anonymous", "Anonymous submission (only with --submit)")}));
    subs.push_back(subcommand("benchmark", "Benchmark", "Run canonical benchmark anonymously",
                              {mode_positional(), yes_flag(), context_sweep_flag(), strict_stability_flag(),
                               fast_flag(), stability_probe_option()}));
    subs.push_back(
        subcommand("context-sweep", "ContextSweep", "Run canonical benchmark with real context sweep enabled",
                   {yes_flag(), run_anonymous_flag(), strict_stability_flag(), fast_flag(), stability_probe_option()}));
    subs.push_back(subcommand(
        "report", "Report", "Generate compatibility report",
        {choice<ReportFormat>("format", 'f', "format", "FORMAT", "html", "Report format"),
         with_default(option("output", 'o', "output", "OUTPUT", ArgKind::Text, "Output file"), "corvalite-report"),
         flag("open", 'O', "open", "Open report after generation")}));
    subs.push_back(subcommand("submit", "Submit", "Submit results to Corvalite database",
                              {option("api_url", 'a', "api-url", "API_URL", ArgKind::Text, "API endpoint URL"),
                               flag("anonymous", 'A', "anonymous", "Anonymous submission")}));
    subs.push_back(
        subcommand("models", "Models", "List supported local AI models",
                   {option("vendor", 'v', "vendor", "VENDOR", ArgKind::Text, "Filter by vendor"),
                    option("min_vram", 'm', "min-vram", "MIN_VRAM", ArgKind::Float, "Filter by minimum VRAM (GB)"),
                    option("max_vram", 'M', "max-vram", "MAX_VRAM", ArgKind::Float, "Filter by maximum VRAM (GB)")}));
    // --file and --manifest each exclude the other, and --sha256-file is accepted only together
    // with --file.
    subs.push_back(subcommand(
        "verify-release", "VerifyRelease", "Verify official release binaries or a local release manifest",
        {conflicting(
             option("file", 0, "file", "FILE", ArgKind::Text, "Release binary to verify against a .sha256 sidecar"),
             "manifest"),
         requiring(option("sha256_file", 0, "sha256-file", "SHA256_FILE", ArgKind::Text,
                          "Optional checksum sidecar path (defaults to <file>.sha256)"),
                   "file"),
         conflicting(option("manifest", 0, "manifest", "MANIFEST", ArgKind::Text,
                            "Release manifest to verify (maintainer/internal workflow)"),
                     "file")}));
    return command;
}

// Subcommands are handled first, so each gets its own --help. The help subcommand is appended
// after that recursion, and is_help_command keeps it free of entries when it is visited later.
// Only the root has a version and subcommands, so only it gains --version and a "help" subcommand.
CommandDef with_automatic_entries(CommandDef command) {
    for (auto& sub : command.subcommands) sub = with_automatic_entries(std::move(sub));
    if (command.is_help_command) return command;
    ArgDef help = flag("help", 'h', "help", "Print help");
    help.kind = ArgKind::Help;
    command.args.push_back(std::move(help));
    if (!command.version.empty()) {
        ArgDef version = flag("version", 'V', "version", "Print version");
        version.kind = ArgKind::Version;
        command.args.push_back(std::move(version));
    }
    if (!command.subcommands.empty()) {
        // A repeatable positional, so `help check fit` names several subcommands; arg_display
        // shows it as "[COMMAND]...".
        ArgDef names;
        names.id = "subcommand";
        names.value_name = "COMMAND";
        names.kind = ArgKind::Text;
        names.help = "Print help for the subcommand(s)";
        names.positional = true;
        names.multiple = true;
        CommandDef help_command =
            subcommand("help", "", "Print this message or the help of the given subcommand(s)", {std::move(names)});
        help_command.is_help_command = true;
        command.subcommands.push_back(std::move(help_command));
    }
    return command;
}

// Linear scan by exact name; the first match wins, and an unknown name gives nullptr.
const CommandDef* find_subcommand(const CommandDef& command, std::string_view name) {
    for (const auto& sub : command.subcommands) {
        if (sub.name == name) return &sub;
    }
    return nullptr;
}

// Walks one name per level. An empty path returns the root, and {"check"} returns the check
// definition. Any unknown name on the way gives nullptr.
const CommandDef* command_at(const CommandDef& root, const std::vector<std::string>& path) {
    const CommandDef* at = &root;
    for (const auto& name : path) {
        at = find_subcommand(*at, name);
        if (!at) return nullptr;
    }
    return at;
}

// Positionals are skipped, so a --word never resolves to a positional argument.
const ArgDef* find_long(const CommandDef& command, std::string_view long_name) {
    for (const auto& arg : command.args) {
        if (!arg.positional && arg.long_name == long_name) return &arg;
    }
    return nullptr;
}

// A requested short letter of 0 never matches, because arguments without a short form store 0.
const ArgDef* find_short(const CommandDef& command, char short_name) {
    for (const auto& arg : command.args) {
        if (short_name != 0 && arg.short_name == short_name) return &arg;
    }
    return nullptr;
}

// Matches by id and includes positionals, unlike find_long.
const ArgDef* find_arg(const CommandDef& command, std::string_view id) {
    for (const auto& arg : command.args) {
        if (arg.id == id) return &arg;
    }
    return nullptr;
}

// The trailing return covers a kind value outside the enumerators, since the switch has no
// default.
bool takes_value(const ArgDef& arg) {
    switch (arg.kind) {
        case ArgKind::Text:
        case ArgKind::Count:
        case ArgKind::Float:
        case ArgKind::Choice:
            return true;
        case ArgKind::Flag:
        case ArgKind::Help:
        case ArgKind::Version:
            return false;
    }
    return false;
}

// Examples: the check model positional shows as "[MODEL]", the help names as "[COMMAND]...",
// format as "--format <FORMAT>" and all as "--all". The short form "-x" is used only when there is
// no long name.
std::string arg_display(const ArgDef& arg) {
    if (arg.positional) return "[" + arg.value_name + "]" + (arg.multiple ? "..." : "");
    std::string out = !arg.long_name.empty() ? "--" + arg.long_name : std::string("-") + arg.short_name;
    if (takes_value(arg)) out += " <" + arg.value_name + ">";
    return out;
}

std::vector<std::string> value_names(const ArgDef& arg) {
    std::vector<std::string> out;
    for (const auto& v : arg.values) out.push_back(v.name);
    return out;
}

// True for every command except the generated help subcommand once with_automatic_entries has run.
bool has_help_flag(const CommandDef& command) {
    for (const auto& arg : command.args) {
        if (arg.kind == ArgKind::Help) return true;
    }
    return false;
}

}  // namespace corvalite::cli
