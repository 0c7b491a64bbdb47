#pragma once
// The parsed command line: the top-level flags and one variant per subcommand.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace corvalite::cli {

/// Output format of `detect` and `check`.
enum class OutputFormat { Pretty, Json, Yaml, Table };
/// Report format of `report`.
enum class ReportFormat { Html, Markdown, Json, Pdf };
/// Capability focus of `fit`.
enum class UseCase { Coding, GeneralChat, MathReasoning, Embeddings, All };
/// Legacy positional mode of `run` and `benchmark`: accepted and kept, never acted on.
enum class BenchmarkMode { Quick, Balanced, Comprehensive };

/// The options `run`, `benchmark` and `context-sweep` share.
struct PassOptions {
    bool yes = false;
    bool strict_stability = false;
    bool fast = false;
    std::optional<std::uint64_t> stability_probe;
    friend bool operator==(const PassOptions&, const PassOptions&) = default;
};

struct Run {
    BenchmarkMode _mode = BenchmarkMode::Quick;
    bool anonymous = false;
    bool context_sweep = false;
    PassOptions pass;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Detect {
    OutputFormat format = OutputFormat::Pretty;
    std::optional<std::string> output;
    bool detailed = false;
    friend bool operator==(const Detect&, const Detect&) = default;
};

struct Check {
    std::string model = "all";
    bool all = false;
    OutputFormat format = OutputFormat::Pretty;
    friend bool operator==(const Check&, const Check&) = default;
};

struct Fit {
    UseCase capability = UseCase::All;
    std::uint64_t top = 10;
    bool json = false;
    bool submit = false;
    bool anonymous = false;
    friend bool operator==(const Fit&, const Fit&) = default;
};

struct Benchmark {
    BenchmarkMode _mode = BenchmarkMode::Quick;
    bool context_sweep = false;
    PassOptions pass;
    friend bool operator==(const Benchmark&, const Benchmark&) = default;
};

struct ContextSweep {
    bool anonymous = false;
    PassOptions pass;
    friend bool operator==(const ContextSweep&, const ContextSweep&) = default;
};

struct Report {
    ReportFormat format = ReportFormat::Html;
    std::string output = "corvalite-report";
    bool open = false;
    friend bool operator==(const Report&, const Report&) = default;
};

struct Submit {
    std::optional<std::string> api_url;
    bool anonymous = false;
    friend bool operator==(const Submit&, const Submit&) = default;
};

struct Models {
    std::optional<std::string> vendor;
    std::optional<float> min_vram;
    std::optional<float> max_vram;
    friend bool operator==(const Models&, const Models&) = default;
};

struct VerifyRelease {
    std::optional<std::string> file;
    std::optional<std::string> sha256_file;
    std::optional<std::string> manifest;
    friend bool operator==(const VerifyRelease&, const VerifyRelease&) = default;
};

/// One variant per subcommand, in the order of definition and help.
using Commands = std::variant<Run, Detect, Check, Fit, Benchmark, ContextSweep, Report, Submit, Models, VerifyRelease>;

/// The parsed command line.
struct Cli {
    std::optional<Commands> command;
    bool quick = false;
    bool yes = false;
    bool anonymous = false;
    friend bool operator==(const Cli&, const Cli&) = default;
};

}  // namespace corvalite::cli
