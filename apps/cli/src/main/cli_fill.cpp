/*
 * Turns the matcher's ArgMatches into the typed Cli record. A FieldReader looks up each argument
 * id, aborts if the id was never declared, and converts the stored MatchedValue to the field's C++
 * type through take, which also aborts on a type mismatch. One read_* function per subcommand
 * fills its struct in member order. fill_cli reads the chosen subcommand's matches first, then the
 * root's three flags. Only a missing required value or an unknown subcommand name becomes a
 * UsageError. Definition and access disagreements end the process.
 */
#include "main/cli_fill.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "main/cli_definition.hpp"

namespace corvalite::cli {
namespace {

// Gives names to the four plain field types for mismatch messages; a type without a specialisation
// here fails to compile when used.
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

// An EnumChoice reports its own stored type name, and other alternatives report their TypeName.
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
    if constexpr (std::is_enum_v<T>) {
        return EnumNames<T>::type;
    } else {
        return TypeName<T>::value;
    }
}

// An enum needs an EnumChoice whose type name matches EnumNames<T>::type and whose index is within
// the names. The index is then cast to T by ordinal. Any other stored alternative falls through to
// definition_mismatch, which does not return.
template <class T>
T take(std::string_view id, const MatchedValue& value) {
    if constexpr (std::is_enum_v<T>) {
        const auto* choice = std::get_if<EnumChoice>(&value);
        if (choice && choice->type == EnumNames<T>::type && choice->index < EnumNames<T>::names.size()) {
            return static_cast<T>(choice->index);
        }
    } else {
        if (const auto* v = std::get_if<T>(&value)) return *v;
    }
    definition_mismatch(id, fmt::format("Could not downcast to {}, need to downcast to {}", wanted_type_name<T>(),
                                        stored_type_name(value)));
}

// Aggregate initialisation follows Run's member order, so the reads must stay in that order, and
// each id must equal an id in cli_definition.
Run read_run(FieldReader& r) {
    return Run{r.required<BenchmarkMode>("_mode"),
               r.required<bool>("yes"),
               r.required<bool>("anonymous"),
               r.required<bool>("context_sweep"),
               r.required<bool>("strict_stability"),
               r.required<bool>("fast"),
               r.optional<std::uint64_t>("stability_probe")};
}

// output has no default in the definition, so it stays empty unless --output was given.
Detect read_detect(FieldReader& r) {
    return Detect{r.required<OutputFormat>("format"), r.optional<std::string>("output"), r.required<bool>("detailed")};
}

Check read_check(FieldReader& r) {
    return Check{r.required<std::string>("model"), r.required<bool>("all"), r.required<OutputFormat>("format")};
}

Fit read_fit(FieldReader& r) {
    return Fit{r.required<UseCase>("capability"), r.required<std::uint64_t>("top"), r.required<bool>("json"),
               r.required<bool>("submit"), r.required<bool>("anonymous")};
}

Benchmark read_benchmark(FieldReader& r) {
    return Benchmark{r.required<BenchmarkMode>("_mode"), r.required<bool>("yes"),
                     r.required<bool>("context_sweep"),  r.required<bool>("strict_stability"),
                     r.required<bool>("fast"),           r.optional<std::uint64_t>("stability_probe")};
}

ContextSweep read_context_sweep(FieldReader& r) {
    return ContextSweep{r.required<bool>("yes"), r.required<bool>("anonymous"), r.required<bool>("strict_stability"),
                        r.required<bool>("fast"), r.optional<std::uint64_t>("stability_probe")};
}

Report read_report(FieldReader& r) {
    return Report{r.required<ReportFormat>("format"), r.required<std::string>("output"), r.required<bool>("open")};
}

// api_url is optional, so leaving it out is not a missing field.
Submit read_submit(FieldReader& r) { return Submit{r.optional<std::string>("api_url"), r.required<bool>("anonymous")}; }

Models read_models(FieldReader& r) {
    return Models{r.optional<std::string>("vendor"), r.optional<float>("min_vram"), r.optional<float>("max_vram")};
}

// All three fields are optional; which of them may appear together is decided by the definition's
// conflict and requirement rules, not here.
VerifyRelease read_verify_release(FieldReader& r) {
    return VerifyRelease{r.optional<std::string>("file"), r.optional<std::string>("sha256_file"),
                         r.optional<std::string>("manifest")};
}

/// The variant for a subcommand name, or nothing for a name outside the ten.
std::optional<Commands> read_command(std::string_view name, FieldReader& r) {
    // Names must match the subcommand names in cli_subcommands exactly. Any other name, including
    // the generated "help", yields nullopt.
    if (name == "run") return read_run(r);
    if (name == "detect") return read_detect(r);
    if (name == "check") return read_check(r);
    if (name == "fit") return read_fit(r);
    if (name == "benchmark") return read_benchmark(r);
    if (name == "context-sweep") return read_context_sweep(r);
    if (name == "report") return read_report(r);
    if (name == "submit") return read_submit(r);
    if (name == "models") return read_models(r);
    if (name == "verify-release") return read_verify_release(r);
    return std::nullopt;
}

UsageError fill_error(UsageErrorKind kind, std::string word) {
    UsageError e;
    e.kind = kind;
    e.word = std::move(word);
    return e;
}

}  // namespace

// stdout is flushed first so anything already printed appears before the message on stderr, and
// abort skips normal exit handling.
void definition_mismatch(std::string_view id, std::string_view reason) {
    // A defect of the program, not of the command line: no output object reaches here.
    std::fflush(stdout);
    std::fputs(fmt::format("Mismatch between definition and access of `{}`. {}\n", id, reason).c_str(), stderr);
    std::abort();
}

// The declared check runs before the value lookup, so a misspelt id aborts even if it is never
// given. A declared id with no value returns nullptr, and the first matching key wins.
const MatchedValue* FieldReader::find(std::string_view id) const {
    bool declared = false;
    for (const auto& d : matches_.declared) declared = declared || d == id;
    if (!declared) {
        definition_mismatch(
            id,
            "Unknown argument or group id.  Make sure you are using the argument id and not the short or long flags");
    }
    for (const auto& [key, value] : matches_.values) {
        if (key == id) return &value;
    }
    return nullptr;
}

// Absent gives nullopt, but a present value of the wrong type aborts rather than reading as
// absent.
template <class T>
std::optional<T> FieldReader::optional(std::string_view id) {
    const MatchedValue* value = find(id);
    if (!value) return std::nullopt;
    return take<T>(id, *value);
}

// The template body lives in this file, so each field type read anywhere needs an explicit
// instantiation here or linking fails.
template std::optional<bool> FieldReader::optional<bool>(std::string_view);
template std::optional<std::string> FieldReader::optional<std::string>(std::string_view);
template std::optional<std::uint64_t> FieldReader::optional<std::uint64_t>(std::string_view);
template std::optional<float> FieldReader::optional<float>(std::string_view);
template std::optional<OutputFormat> FieldReader::optional<OutputFormat>(std::string_view);
template std::optional<ReportFormat> FieldReader::optional<ReportFormat>(std::string_view);
template std::optional<UseCase> FieldReader::optional<UseCase>(std::string_view);
template std::optional<BenchmarkMode> FieldReader::optional<BenchmarkMode>(std::string_view);

// A subcommand name without subcommand matches counts as an unknown name, and only the first
// subcommand match is read. A missing field in the subcommand is reported before the root flags
// are read. The root flags are read even when a subcommand was chosen.
std::variant<Cli, UsageError> fill_cli(const ArgMatches& matches) {
    Cli cli;
    if (!matches.subcommand_name.empty()) {
        if (matches.subcommand.empty())
            return fill_error(UsageErrorKind::UnknownSubcommandName, matches.subcommand_name);
        FieldReader sub(matches.subcommand.front());
        cli.command = read_command(matches.subcommand_name, sub);
        if (!cli.command) return fill_error(UsageErrorKind::UnknownSubcommandName, matches.subcommand_name);
        if (!sub.missing().empty()) return fill_error(UsageErrorKind::MissingField, sub.missing());
    }
    FieldReader top(matches);
    cli.quick = top.required<bool>("quick");
    cli.yes = top.required<bool>("yes");
    cli.anonymous = top.required<bool>("anonymous");
    // Only the first missing id is reported, because FieldReader keeps just the first.
    if (!top.missing().empty()) return fill_error(UsageErrorKind::MissingField, top.missing());
    return cli;
}

}  // namespace corvalite::cli
