/*
 * Exercises parse_words, which takes the words after the program name, plus an optional program
 * name, and returns a Cli record, ErrorText, HelpText or VersionText. describe and PrintTo render
 * a whole record so that failed comparisons are readable. parsed, error_text, help_text and
 * message_of each unwrap one kind of outcome and record a failure on any other. Tables cover the
 * accepted spellings, each usage-error kind with its full layout, and refused forms by their first
 * line. Further tests cover the order in which errors win, version text, help pages, hidden
 * arguments and the usage name taken from argv[0].
 */
#include "cli/cli_parse.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "common/overloaded.hpp"

namespace corvalite::cli {

// describe is declared ahead of PrintTo. PrintTo sits in namespace corvalite::cli because
// googletest finds a custom printer by argument-dependent lookup in the namespace of the printed
// type.
std::string describe(const Cli& cli);

/// Shows a whole record when an expectation fails.
void PrintTo(const Cli& cli, std::ostream* os) { *os << describe(cli); }

namespace {

template <class T>
std::string opt(const std::optional<T>& v) {
    // An empty optional prints as "none"; a present value is formatted with fmt's default
    // formatting.
    return v ? fmt::format("{}", *v) : "none";
}

}  // namespace

/// One line per record, so that a failing case shows every field.
std::string describe(const Cli& cli) {
    std::string out = fmt::format("quick={} yes={} anonymous={}", cli.quick, cli.yes, cli.anonymous);
    // With no subcommand only the three top-level flags are shown.
    if (!cli.command) return out + " command=none";
    // std::visit picks the lambda for the active alternative; each lambda lists that subcommand's
    // fields, including the nested pass options.
    out +=
        " " +
        std::visit(
            Overloaded{
                [](const Run& r) {
                    // Enum fields are printed as their underlying number, so a failure shows the
                    // numeric value rather than a name.
                    return fmt::format("run mode={} yes={} anonymous={} sweep={} strict={} fast={} probe={}",
                                       static_cast<int>(r._mode), r.pass.yes, r.anonymous, r.context_sweep,
                                       r.pass.strict_stability, r.pass.fast, opt(r.pass.stability_probe));
                },
                [](const Detect& d) {
                    return fmt::format("detect format={} output={} detailed={}", static_cast<int>(d.format),
                                       opt(d.output), d.detailed);
                },
                [](const Check& c) {
                    return fmt::format("check model={} all={} format={}", c.model, c.all, static_cast<int>(c.format));
                },
                [](const Fit& f) {
                    return fmt::format("fit capability={} top={} json={} submit={} anonymous={}",
                                       static_cast<int>(f.capability), f.top, f.json, f.submit, f.anonymous);
                },
                [](const Benchmark& b) {
                    return fmt::format("benchmark mode={} yes={} sweep={} strict={} fast={} probe={}",
                                       static_cast<int>(b._mode), b.pass.yes, b.context_sweep, b.pass.strict_stability,
                                       b.pass.fast, opt(b.pass.stability_probe));
                },
                [](const ContextSweep& c) {
                    return fmt::format("context-sweep yes={} anonymous={} strict={} fast={} probe={}", c.pass.yes,
                                       c.anonymous, c.pass.strict_stability, c.pass.fast, opt(c.pass.stability_probe));
                },
                [](const Report& r) {
                    return fmt::format("report format={} output={} open={}", static_cast<int>(r.format), r.output,
                                       r.open);
                },
                [](const Submit& s) {
                    return fmt::format("submit api_url={} anonymous={}", opt(s.api_url), s.anonymous);
                },
                [](const Models& m) {
                    return fmt::format("models vendor={} min={} max={}", opt(m.vendor), opt(m.min_vram),
                                       opt(m.max_vram));
                },
                [](const VerifyRelease& v) {
                    return fmt::format("verify-release file={} sha256={} manifest={}", opt(v.file), opt(v.sha256_file),
                                       opt(v.manifest));
                },
            },
            *cli.command);
    return out;
}

namespace {

// On any other outcome a failure is recorded and a default Cli is returned, so the comparison that
// follows fails as well instead of dereferencing nothing.
Cli parsed(const std::vector<std::string>& words) {
    auto outcome = parse_words(words);
    if (auto* error = std::get_if<ErrorText>(&outcome)) ADD_FAILURE() << error->text;
    if (std::holds_alternative<HelpText>(outcome) || std::holds_alternative<VersionText>(outcome))
        ADD_FAILURE() << "unexpected help or version";
    auto* cli = std::get_if<Cli>(&outcome);
    return cli ? *cli : Cli{};
}

// Returns the error text, or records a failure and returns an empty string when parsing did not
// fail.
std::string error_text(const std::vector<std::string>& words) {
    auto outcome = parse_words(words);
    if (auto* error = std::get_if<ErrorText>(&outcome)) return error->text;
    ADD_FAILURE() << "no usage error";
    return {};
}

// A usage error in place of help is reported with its text before the general failure, to show why
// help was not produced.
std::string help_text(const std::vector<std::string>& words) {
    auto outcome = parse_words(words);
    if (auto* help = std::get_if<HelpText>(&outcome)) return help->text;
    if (auto* error = std::get_if<ErrorText>(&outcome)) ADD_FAILURE() << error->text;
    ADD_FAILURE() << "no help page";
    return {};
}

std::string words_of(const std::vector<std::string>& words) {
    std::string out;
    // Brackets mark each word's bounds, so empty words and words with spaces stay visible in the
    // trace.
    for (const auto& w : words) out += "[" + w + "]";
    return out;
}

/// A record holding one subcommand whose fields `set` adjusts from their defaults.
template <class T, class F = void (*)(T&)>
Cli with(F set = [](T&) {}) {
    // T is value-initialized, so its defaults are the defaults parsing must produce; set changes
    // only the fields a case names. F defaults to a function pointer so the captureless default
    // lambda converts to it, while a passed lambda deduces its own type.
    T command{};
    set(command);
    Cli cli;
    cli.command = command;
    return cli;
}

TEST(ParseWords, FillsTheRecord) {
    struct Case {
        std::vector<std::string> words;
        Cli expected;
    };
    // Flags given before the subcommand set the top-level fields. In the run cases that follow,
    // "--anonymous" before run sets Cli::anonymous, and after run it sets Run's own field.
    Cli top_flags;
    top_flags.yes = top_flags.anonymous = true;
    Cli quick;
    quick.quick = true;
    Cli top_anonymous_run = with<cli::Run>();
    top_anonymous_run.anonymous = true;

    // Short flags can be bundled, as in -ya, and a lone "--" ends options and leaves every
    // default. An option's value may be the next word, follow "=", or be attached directly to a
    // short name.
    const Case cases[] = {
        {{}, Cli{}},
        {{"-y", "-a"}, top_flags},
        {{"-ya"}, top_flags},
        {{"--yes", "--anonymous"}, top_flags},
        {{"-q"}, quick},
        {{"--quick"}, quick},
        {{"--"}, Cli{}},
        {{"--anonymous", "run"}, top_anonymous_run},
        {{"run", "--anonymous"}, with<cli::Run>([](cli::Run& v) { v.anonymous = true; })},
        {{"run"}, with<cli::Run>()},
        {{"run", "balanced"}, with<cli::Run>([](cli::Run& v) { v._mode = BenchmarkMode::Balanced; })},
        {{"run", "--fast", "-y"}, with<cli::Run>([](cli::Run& v) {
             // -y after run sets the pass option, not the top-level yes.
             v.pass.yes = true;
             v.pass.fast = true;
         })},
        {{"run", "--strict-stability", "--context-sweep"}, with<cli::Run>([](cli::Run& v) {
             v.context_sweep = true;
             // --strict-stability and --context-sweep may be combined; only --fast conflicts with
             // strict stability, as the error table shows.
             v.pass.strict_stability = true;
         })},
        {{"run", "--stability-probe", "3"}, with<cli::Run>([](cli::Run& v) { v.pass.stability_probe = 3; })},
        {{"run", "--stability-probe=0"}, with<cli::Run>([](cli::Run& v) { v.pass.stability_probe = 0; })},
        {{"benchmark", "comprehensive"},
         with<cli::Benchmark>([](cli::Benchmark& v) { v._mode = BenchmarkMode::Comprehensive; })},
        {{"benchmark", "--fast"}, with<cli::Benchmark>([](cli::Benchmark& v) { v.pass.fast = true; })},
        {{"context-sweep", "-a", "--stability-probe", "2"}, with<cli::ContextSweep>([](cli::ContextSweep& v) {
             // In context-sweep, -a sets that subcommand's anonymous field, and the hidden
             // --stability-probe takes a separate numeric word.
             v.anonymous = true;
             v.pass.stability_probe = 2;
         })},
        {{"detect"}, with<cli::Detect>()},
        {{"detect", "--format=json", "-d"}, with<cli::Detect>([](cli::Detect& v) {
             // "--format=json" takes the text after "=" as its value; -d is the short form of
             // --detailed.
             v.format = OutputFormat::Json;
             v.detailed = true;
         })},
        {{"detect", "-ftable", "-o", "out.txt"}, with<cli::Detect>([](cli::Detect& v) {
             // A short option that takes a value uses the rest of its word, so -ftable means
             // table.
             v.format = OutputFormat::Table;
             v.output = "out.txt";
         })},
        {{"detect", "-f=yaml", "-do", "x"}, with<cli::Detect>([](cli::Detect& v) {
             // With -f a leading "=" is dropped from the attached value; in "-do x", d is a flag
             // and o takes the next word.
             v.format = OutputFormat::Yaml;
             v.output = "x";
             v.detailed = true;
         })},
        {{"detect", "--output", "-"}, with<cli::Detect>([](cli::Detect& v) { v.output = "-"; })},
        {{"detect", "--output="}, with<cli::Detect>([](cli::Detect& v) { v.output = ""; })},
        {{"detect", "-o", " spaced name "}, with<cli::Detect>([](cli::Detect& v) { v.output = " spaced name "; })},
        {{"check"}, with<cli::Check>()},
        {{"check", "llama-2-7b", "-a", "-f", "json"}, with<cli::Check>([](cli::Check& v) {
             // The first word that is not an option fills the model positional, wherever it stands
             // among the options.
             v.model = "llama-2-7b";
             v.all = true;
             v.format = OutputFormat::Json;
         })},
        {{"check", "-a", "--", "-x"}, with<cli::Check>([](cli::Check& v) {
             // After "--", "-x" is taken as the model although it looks like an option; "-" alone
             // is also a plain value.
             v.model = "-x";
             v.all = true;
         })},
        {{"check", "-"}, with<cli::Check>([](cli::Check& v) { v.model = "-"; })},
        {{"check", "caf\xc3\xa9"}, with<cli::Check>([](cli::Check& v) { v.model = "caf\xc3\xa9"; })},
        {{"fit"}, with<cli::Fit>()},
        {{"fit", "-A"}, with<cli::Fit>([](cli::Fit& v) { v.anonymous = true; })},
        {{"fit", "--top", "0"}, with<cli::Fit>([](cli::Fit& v) { v.top = 0; })},
        {{"fit", "--top", "+5"}, with<cli::Fit>([](cli::Fit& v) { v.top = 5; })},
        {{"fit", "--capability", "math_reasoning", "--json", "--submit"}, with<cli::Fit>([](cli::Fit& v) {
             // Enum values are matched by their exact snake_case text.
             v.capability = UseCase::MathReasoning;
             v.json = true;
             v.submit = true;
         })},
        {{"report"}, with<cli::Report>()},
        {{"report", "-O", "-f", "markdown", "-o", "r"}, with<cli::Report>([](cli::Report& v) {
             // -O sets open and is distinct from -o, which takes the output file.
             v.format = ReportFormat::Markdown;
             v.output = "r";
             v.open = true;
         })},
        {{"submit", "-a", "http://127.0.0.1:9/api"},
         with<cli::Submit>([](cli::Submit& v) { v.api_url = "http://127.0.0.1:9/api"; })},
        {{"submit", "-A"}, with<cli::Submit>([](cli::Submit& v) { v.anonymous = true; })},
        {{"models", "-m", "8", "-M", "24"}, with<cli::Models>([](cli::Models& v) {
             // Float options accept integer text.
             v.min_vram = 8.0f;
             v.max_vram = 24.0f;
         })},
        {{"models", "--min-vram", "7.5", "-v", "nvidia"}, with<cli::Models>([](cli::Models& v) {
             // In the next case "-m-1" attaches -1 to -m and is accepted, while a separate word -1
             // is refused as a value in the refusal table.
             v.vendor = "nvidia";
             v.min_vram = 7.5f;
         })},
        {{"models", "-m-1"}, with<cli::Models>([](cli::Models& v) { v.min_vram = -1.0f; })},
        {{"verify-release"}, with<cli::VerifyRelease>()},
        {{"verify-release", "--file", "a", "--sha256-file", "a.sha"},
         with<cli::VerifyRelease>([](cli::VerifyRelease& v) {
             v.file = "a";
             v.sha256_file = "a.sha";
         })},
        {{"verify-release", "--manifest", "m.json"},
         with<cli::VerifyRelease>([](cli::VerifyRelease& v) { v.manifest = "m.json"; })},
    };
    // EXPECT_EQ uses Cli's equality, and PrintTo prints both records in full when they differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        EXPECT_EQ(parsed(c.words), c.expected);
    }
}

TEST(ParseWords, AcceptsInfinityAndNanForFloats) {
    // "inf" and "NaN" are accepted as float values, unlike text such as "7,5" or "1e".
    const auto cli = parsed({"models", "--max-vram", "inf", "--min-vram", "NaN"});
    const auto& models = std::get<Models>(*cli.command);
    EXPECT_EQ(*models.max_vram, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*models.min_vram));
}

TEST(ParseWords, PrintsEveryUsageErrorKindWithItsLayout) {
    struct Case {
        std::vector<std::string> words;
        std::string expected;
    };
    // Enum value errors list the possible values and add a tip only when a close match exists, so
    // "jsn" suggests json and "xml" gets no tip. For conflicts, the later word is named first.
    // Value errors such as "ten", "7,5" or a missing value end without a Usage line. Errors about
    // arguments show the usage line of the command being parsed.
    const Case cases[] = {
        {{"detect", "--format", "xml"},
         "error: invalid value 'xml' for '--format <FORMAT>'\n"
         "  [possible values: pretty, json, yaml, table]\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "--format", "jsn"},
         "error: invalid value 'jsn' for '--format <FORMAT>'\n"
         "  [possible values: pretty, json, yaml, table]\n\n"
         "  tip: a similar value exists: 'json'\n\n"
         "For more information, try '--help'.\n"},
        {{"detct"},
         "error: unrecognized subcommand 'detct'\n\n"
         "  tip: a similar subcommand exists: 'detect'\n\n"
         "Usage: corvalite [OPTIONS] [COMMAND]\n\n"
         "For more information, try '--help'.\n"},
        {{"frobnicate"},
         "error: unrecognized subcommand 'frobnicate'\n\n"
         "Usage: corvalite [OPTIONS] [COMMAND]\n\n"
         "For more information, try '--help'.\n"},
        {{"run", "--fsat"},
         "error: unexpected argument '--fsat' found\n\n"
         "  tip: a similar argument exists: '--fast'\n\n"
         "Usage: corvalite run [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"run", "--version"},
         "error: unexpected argument '--version' found\n\n"
         "  tip: to pass '--version' as a value, use '-- --version'\n\n"
         "Usage: corvalite run [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "-V"},
         "error: unexpected argument '-V' found\n\n"
         "Usage: corvalite detect [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"check", "a", "b"},
         "error: unexpected argument 'b' found\n\n"
         "Usage: corvalite check [OPTIONS] [MODEL]\n\n"
         "For more information, try '--help'.\n"},
        {{"run", "--strict-stability", "--fast"},
         "error: the argument '--fast' cannot be used with '--strict-stability'\n\n"
         "Usage: corvalite run [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"run", "--fast", "--strict-stability"},
         "error: the argument '--strict-stability' cannot be used with '--fast'\n\n"
         "Usage: corvalite run [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"verify-release", "--file", "a", "--manifest", "b"},
         "error: the argument '--manifest <MANIFEST>' cannot be used with '--file <FILE>'\n\n"
         "Usage: corvalite verify-release [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "-d", "--detailed"},
         "error: the argument '--detailed' cannot be used multiple times\n\n"
         "Usage: corvalite detect [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"fit", "--top", "1", "--top=2"},
         "error: the argument '--top <TOP>' cannot be used multiple times\n\n"
         "Usage: corvalite fit [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"verify-release", "--sha256-file", "x"},
         "error: the following required arguments were not provided:\n"
         "  --file <FILE>\n\n"
         "Usage: corvalite verify-release [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"fit", "--top", "ten"},
         "error: invalid value 'ten' for '--top <TOP>': invalid digit found in string\n\n"
         "For more information, try '--help'.\n"},
        {{"models", "--min-vram", "7,5"},
         "error: invalid value '7,5' for '--min-vram <MIN_VRAM>': invalid float literal\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "--output"},
         "error: a value is required for '--output <OUTPUT>' but none was supplied\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "--format"},
         "error: a value is required for '--format <FORMAT>' but none was supplied\n"
         "  [possible values: pretty, json, yaml, table]\n\n"
         "For more information, try '--help'.\n"},
        {{"detect", "-o", "\xff"},
         "error: invalid UTF-8 was detected in one or more arguments\n\n"
         "Usage: corvalite detect [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
        {{"run", "--fast=yes"},
         "error: unexpected value 'yes' for '--fast' found; no more were expected\n\n"
         "Usage: corvalite run [OPTIONS]\n\n"
         "For more information, try '--help'.\n"},
    };
    // Each error must match in full, blank lines and the closing hint included.
    for (const auto& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        EXPECT_EQ(error_text(c.words), c.expected);
    }
}

/// The first line of the error text.
std::string message_of(const std::vector<std::string>& words) {
    const std::string text = error_text(words);
    // If the text has no newline, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

// Only the first line of each error is compared, since the layout below it is covered by the table
// above.
TEST(ParseWords, RefusesWhatTheSurfaceDoesNotAccept) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const Case cases[] = {
        // Exact, case-sensitive names; no abbreviations.
        {{"det"}, "error: unrecognized subcommand 'det'"},
        {{"DETECT"}, "error: unrecognized subcommand 'DETECT'"},
        {{"run", "--fas"}, "error: unexpected argument '--fas' found"},
        {{"run", "--FAST"}, "error: unexpected argument '--FAST' found"},
        {{"detect", "--format", "JSON"}, "error: invalid value 'JSON' for '--format <FORMAT>'"},
        {{"report", "-f", "Html"}, "error: invalid value 'Html' for '--format <FORMAT>'"},
        // The hidden positional still lists its values.
        {{"run", "fast"}, "error: invalid value 'fast' for '[MODE]'"},
        {{"context-sweep", "quick"}, "error: unexpected argument 'quick' found"},
        {{"run", "quick", "balanced"}, "error: unexpected argument 'balanced' found"},
        // Top-level flags stand before the subcommand; subcommands carry no version flag.
        {{"detect", "--quick"}, "error: unexpected argument '--quick' found"},
        {{"run", "-q"}, "error: unexpected argument '-q' found"},
        {{"fit", "-V"}, "error: unexpected argument '-V' found"},
        // A word that looks like an option is never taken as a value.
        {{"fit", "--top", "-1"}, "error: a value is required for '--top <TOP>' but none was supplied"},
        {{"detect", "-o", "--detailed"}, "error: a value is required for '--output <OUTPUT>' but none was supplied"},
        {{"detect", "-o", "--"}, "error: a value is required for '--output <OUTPUT>' but none was supplied"},
        {{"fit", "--top", "99999999999999999999"},
         "error: invalid value '99999999999999999999' for '--top <TOP>': number too large to fit in target type"},
        {{"fit", "--top="}, "error: invalid value '' for '--top <TOP>': cannot parse integer from empty string"},
        {{"fit", "--capability="}, "error: a value is required for '--capability <CAPABILITY>' but none was supplied"},
        {{"report", "-o"}, "error: a value is required for '--output <OUTPUT>' but none was supplied"},
        {{"submit", "-a"}, "error: a value is required for '--api-url <API_URL>' but none was supplied"},
        {{"models", "-m", ""},
         "error: invalid value '' for '--min-vram <MIN_VRAM>': cannot parse float from empty string"},
        {{"models", "-m", "1e"}, "error: invalid value '1e' for '--min-vram <MIN_VRAM>': invalid float literal"},
        // After "--" nothing is an option, and the top level takes no values.
        {{"--", "run"}, "error: unexpected argument 'run' found"},
        {{"check", "--", "a", "b"}, "error: unexpected argument 'b' found"},
        {{"-yx"}, "error: unexpected argument '-x' found"},
        {{"--bogus"}, "error: unexpected argument '--bogus' found"},
        {{"--yes=1"}, "error: unexpected value '1' for '--yes' found; no more were expected"},
        {{"help", "detct"}, "error: unrecognized subcommand 'detct'"},
        {{"help", "fit", "x"}, "error: unrecognized subcommand 'x'"},
        {{"verify-release", "--manifest", "b", "--sha256-file", "x", "--file", "a"},
         "error: the argument '--file <FILE>' cannot be used with '--manifest <MANIFEST>'"},
        // Words are bytes: ill-formed UTF-8 is shown in its lossy form.
        {{"\xff"}, "error: unrecognized subcommand '\xef\xbf\xbd'"},
        {{"detect", "--format", "js\xffon"}, "error: invalid value 'js\xef\xbf\xbdon' for '--format <FORMAT>'"},
        {{"detect", "--\xff"}, "error: unexpected argument '--\xef\xbf\xbd' found"},
        {{"detect", "-d\xff"}, "error: unexpected argument '-\xef\xbf\xbd' found"},
        {{"detect", "-\xc3\xa9"}, "error: unexpected argument '-\xc3\xa9' found"},
        {{"fit", "--top", "\xff"}, "error: invalid UTF-8 was detected in one or more arguments"},
        {{"check", "\xff"}, "error: invalid UTF-8 was detected in one or more arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        EXPECT_EQ(message_of(c.words), c.message);
    }
}

// Through the help subcommand an unknown name gets no similar-name tip, even when close. The usage
// line is that of the command reached so far, and under help help the closing --help hint is left
// out.
TEST(ParseWords, HelpSubcommandOfAnUnknownNameEndsWithoutTip) {
    EXPECT_EQ(error_text({"help", "detct"}),
              "error: unrecognized subcommand 'detct'\n\n"
              "Usage: corvalite [OPTIONS] [COMMAND]\n\n"
              "For more information, try '--help'.\n");
    EXPECT_EQ(error_text({"help", "fit", "x"}),
              "error: unrecognized subcommand 'x'\n\n"
              "Usage: corvalite fit [OPTIONS]\n\n"
              "For more information, try '--help'.\n");
    // The help subcommand has no --help of its own to point at.
    EXPECT_EQ(error_text({"help", "help", "x"}),
              "error: unrecognized subcommand 'x'\n\n"
              "Usage: corvalite help [COMMAND]...\n");
}

// check takes a positional, so an unknown short flag gets the tip to pass it after "--"; detect
// -V, with no positional, got no such tip above.
TEST(ParseWords, ShortUnknownFlagInACommandWithPositionalSuggestsTheEscape) {
    EXPECT_EQ(error_text({"check", "-x"}),
              "error: unexpected argument '-x' found\n\n"
              "  tip: to pass '-x' as a value, use '-- -x'\n\n"
              "Usage: corvalite check [OPTIONS] [MODEL]\n\n"
              "For more information, try '--help'.\n");
}

TEST(ParseWords, ErrorsAreReportedInTheOrderOfTheWords) {
    // The first bad word decides the error: with "ten" first the value error is reported, and with
    // --bogus first the unknown argument is reported.
    EXPECT_EQ(message_of({"fit", "--top", "ten", "--bogus"}),
              "error: invalid value 'ten' for '--top <TOP>': invalid digit found in string");
    EXPECT_EQ(message_of({"fit", "--bogus", "--top", "ten"}), "error: unexpected argument '--bogus' found");
    // Relations are checked only after every word was read, so help still wins.
    EXPECT_TRUE(std::holds_alternative<HelpText>(parse_words({"run", "--fast", "--strict-stability", "-h"})));
    // -h before a bad word yields help, because the bad word is never reached.
    EXPECT_TRUE(std::holds_alternative<HelpText>(parse_words({"-h", "--bogus"})));
    // A help flag wins only over problems in later words or in relations; an unknown word before
    // it is an error.
    EXPECT_TRUE(std::holds_alternative<ErrorText>(parse_words({"--bogus", "-h"})));
}

TEST(ParseWords, VersionIsTheDeclaredNameAndVersion) {
    for (const auto& words : {std::vector<std::string>{"-V"}, {"--version"}, {"-y", "--version"}}) {
        // The program name passed here affects only usage lines; the version text keeps the
        // declared name and version, and -y before --version does not change it.
        auto outcome = parse_words(words, "renamed");
        ASSERT_TRUE(std::holds_alternative<VersionText>(outcome)) << words_of(words);
        EXPECT_EQ(std::get<VersionText>(outcome).text, "corvalite 0.1.0\n");
    }
}

TEST(HelpPages, TopLevel) {
    const std::string expected =
        "Precise hardware detection for local AI model compatibility\n"
        "\n"
        "Usage: corvalite [OPTIONS] [COMMAND]\n"
        "\n"
        "Commands:\n"
        "  run             Run full canonical workflow: detect, benchmark, submit, and open results\n"
        "  detect          Detect all hardware components\n"
        "  check           Check compatibility with local AI models\n"
        "  fit             Instant model-fit estimation (no download, no benchmark)\n"
        "  benchmark       Run canonical benchmark anonymously\n"
        "  context-sweep   Run canonical benchmark with real context sweep enabled\n"
        "  report          Generate compatibility report\n"
        "  submit          Submit results to Corvalite database\n"
        "  models          List supported local AI models\n"
        "  verify-release  Verify official release binaries or a local release manifest\n"
        "  help            Print this message or the help of the given subcommand(s)\n"
        "\n"
        "Options:\n"
        "  -y, --yes        Skip confirmation prompts\n"
        "  -a, --anonymous  Anonymous submission\n"
        "  -h, --help       Print help\n"
        "  -V, --version    Print version\n";
    // The same page results from --help, -h and the bare help subcommand.
    EXPECT_EQ(help_text({"--help"}), expected);
    EXPECT_EQ(help_text({"-h"}), expected);
    EXPECT_EQ(help_text({"help"}), expected);
    // -q is accepted before -h, and the hidden --quick does not appear in the options list.
    EXPECT_EQ(help_text({"-q", "-h"}), expected);
}

// Defaults and possible values are appended in brackets after each description. Options without a
// short name are indented so their long names line up with those after "-x, ".
TEST(HelpPages, SubcommandsWithDefaultsAndPossibleValues) {
    const std::string fit =
        "Instant model-fit estimation (no download, no benchmark)\n"
        "\n"
        "Usage: corvalite fit [OPTIONS]\n"
        "\n"
        "Options:\n"
        "      --capability <CAPABILITY>  Capability focus [default: all] [possible values: coding, general_chat, "
        "math_reasoning, embeddings, all]\n"
        "      --top <TOP>                Number of recommendations to show [default: 10]\n"
        "      --json                     Output as JSON\n"
        "      --submit                   Submit this estimated fit run to Corvalite\n"
        "  -A, --anonymous                Anonymous submission (only with --submit)\n"
        "  -h, --help                     Print help\n";
    // Asking through help fit gives the same page as fit --help and fit -h.
    EXPECT_EQ(help_text({"help", "fit"}), fit);
    EXPECT_EQ(help_text({"fit", "--help"}), fit);
    EXPECT_EQ(help_text({"fit", "-h"}), fit);

    // A command with a positional gains an Arguments section and shows the positional in its usage
    // line.
    EXPECT_EQ(help_text({"check", "--help"}),
              "Check compatibility with local AI models\n"
              "\n"
              "Usage: corvalite check [OPTIONS] [MODEL]\n"
              "\n"
              "Arguments:\n"
              "  [MODEL]  Model to check (e.g., \"llama-2-7b\", \"all\") [default: all]\n"
              "\n"
              "Options:\n"
              "  -a, --all              Show all models, not just compatible ones\n"
              "  -f, --format <FORMAT>  Output format [default: pretty] [possible values: pretty, json, yaml, "
              "table]\n"
              "  -h, --help             Print help\n");

    // Report's format has its own possible values and default, distinct from the output format
    // used by detect and check.
    EXPECT_EQ(help_text({"report", "-h"}),
              "Generate compatibility report\n"
              "\n"
              "Usage: corvalite report [OPTIONS]\n"
              "\n"
              "Options:\n"
              "  -f, --format <FORMAT>  Report format [default: html] [possible values: html, markdown, json, pdf]\n"
              "  -o, --output <OUTPUT>  Output file [default: corvalite-report]\n"
              "  -O, --open             Open report after generation\n"
              "  -h, --help             Print help\n");
}

// run's hidden mode positional and stability-probe option are left out of its page and its usage
// line.
TEST(HelpPages, HiddenArgumentsStayHidden) {
    const std::string run = help_text({"run", "--help"});
    EXPECT_EQ(run,
              "Run full canonical workflow: detect, benchmark, submit, and open results\n"
              "\n"
              "Usage: corvalite run [OPTIONS]\n"
              "\n"
              "Options:\n"
              "  -y, --yes               Skip confirmation prompts\n"
              "  -a, --anonymous         Anonymous submission (don't show in public leaderboard)\n"
              "      --context-sweep     Run real context sweep for compatibility evidence (adds runtime)\n"
              "      --strict-stability  Run 3 canonical passes and select median run for higher score stability\n"
              "      --fast              Single-pass fast mode (non-competitive by default; lower confidence)\n"
              "  -h, --help              Print help\n");
    // benchmark and context-sweep hide the same entries, and the top-level quick flag is absent
    // from their pages too.
    for (const auto& words : {std::vector<std::string>{"help", "benchmark"}, {"help", "context-sweep"}}) {
        const std::string page = help_text(words);
        EXPECT_EQ(page.find("MODE"), std::string::npos) << page;
        EXPECT_EQ(page.find("stability-probe"), std::string::npos) << page;
        EXPECT_EQ(page.find("quick"), std::string::npos) << page;
    }
    // Hidden options are not offered as tips either.
    EXPECT_EQ(message_of({"--quik"}), "error: unexpected argument '--quik' found");
    EXPECT_EQ(error_text({"--quik"}).find("tip"), std::string::npos);
}

// The help subcommand's page has no Options section and takes any number of command names.
TEST(HelpPages, HelpOfTheHelpSubcommand) {
    EXPECT_EQ(help_text({"help", "help"}),
              "Print this message or the help of the given subcommand(s)\n"
              "\n"
              "Usage: corvalite help [COMMAND]...\n"
              "\n"
              "Arguments:\n"
              "  [COMMAND]...  Print help for the subcommand(s)\n");
}

TEST(HelpPages, UsageLinesShowTheNameTheProgramWasStartedUnder) {
    // The second argument of parse_words replaces the program name in usage lines of both help
    // pages and errors.
    auto outcome = parse_words({"help", "verify-release"}, "cv");
    ASSERT_TRUE(std::holds_alternative<HelpText>(outcome));
    EXPECT_NE(std::get<HelpText>(outcome).text.find("\nUsage: cv verify-release [OPTIONS]\n"), std::string::npos);
    auto error = parse_words({"detct"}, "cv");
    ASSERT_TRUE(std::holds_alternative<ErrorText>(error));
    EXPECT_NE(std::get<ErrorText>(error).text.find("\nUsage: cv [OPTIONS] [COMMAND]\n"), std::string::npos);
}

// The usage name is the part after the last slash of argv[0].
TEST(UsageName, IsTheLastPathComponentOfArgv0) {
    EXPECT_EQ(usage_name_from_argv0("/usr/local/bin/corvalite"), "corvalite");
    EXPECT_EQ(usage_name_from_argv0("./build/cv"), "cv");
    // Only a directory part is removed; an extension stays.
    EXPECT_EQ(usage_name_from_argv0("corvalite.exe"), "corvalite.exe");
    // A trailing slash is ignored, and the component before it is used.
    EXPECT_EQ(usage_name_from_argv0("bin/tool/"), "tool");
    // A null pointer, an empty string, a bare slash, or a last component that is not valid UTF-8
    // all fall back to the declared name corvalite.
    EXPECT_EQ(usage_name_from_argv0(nullptr), "corvalite");
    EXPECT_EQ(usage_name_from_argv0(""), "corvalite");
    EXPECT_EQ(usage_name_from_argv0("/"), "corvalite");
    EXPECT_EQ(usage_name_from_argv0("bin/\xff"), "corvalite");
}

}  // namespace
}  // namespace corvalite::cli
