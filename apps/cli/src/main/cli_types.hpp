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
/// Legacy positional mode of `run` and `benchmark`; read by nothing.
enum class BenchmarkMode { Quick, Balanced, Comprehensive };

struct Run {
    BenchmarkMode _mode = BenchmarkMode::Quick;
    bool yes = false;
    bool anonymous = false;
    bool context_sweep = false;
    bool strict_stability = false;
    bool fast = false;
    std::optional<std::uint64_t> stability_probe;
};

struct Detect {
    OutputFormat format = OutputFormat::Pretty;
    std::optional<std::string> output;
    bool detailed = false;
};

struct Check {
    std::string model = "all";
    bool all = false;
    OutputFormat format = OutputFormat::Pretty;
};

struct Fit {
    UseCase capability = UseCase::All;
    std::uint64_t top = 10;
    bool json = false;
    bool submit = false;
    bool anonymous = false;
};

struct Benchmark {
    BenchmarkMode _mode = BenchmarkMode::Quick;
    bool yes = false;
    bool context_sweep = false;
    bool strict_stability = false;
    bool fast = false;
    std::optional<std::uint64_t> stability_probe;
};

struct ContextSweep {
    bool yes = false;
    bool anonymous = false;
    bool strict_stability = false;
    bool fast = false;
    std::optional<std::uint64_t> stability_probe;
};

struct Report {
    ReportFormat format = ReportFormat::Html;
    std::string output = "corvalite-report";
    bool open = false;
};

struct Submit {
    std::optional<std::string> api_url;
    bool anonymous = false;
};

struct Models {
    std::optional<std::string> vendor;
    std::optional<float> min_vram;
    std::optional<float> max_vram;
};

struct VerifyRelease {
    std::optional<std::string> file;
    std::optional<std::string> sha256_file;
    std::optional<std::string> manifest;
};

/// One variant per subcommand, in the order of definition and help.
using Commands = std::variant<Run, Detect, Check, Fit, Benchmark, ContextSweep, Report, Submit, Models,
                              VerifyRelease>;

/// The parsed command line.
struct Cli {
    std::optional<Commands> command;
    bool quick = false;
    bool yes = false;
    bool anonymous = false;
};

}  // namespace corvalite::cli
