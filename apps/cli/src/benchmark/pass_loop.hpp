#pragma once
// The pass loop: the canonical pass run once (fast), three times and judged (strict),
// or N times with a JSON artifact (the stability probe, after which its caller ends the
// process). The pass itself is handed in, so the loop works the same over real and
// scripted passes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <variant>

#include "benchmark/run_completion.hpp"
#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/error.hpp"
#include "common/exit_code.hpp"
#include "console/output.hpp"

namespace corvalite::benchmark {

/// Passes of a strict run.
inline constexpr std::uint32_t kStrictPassCount = 3;
/// Fewest passes of a stability probe.
inline constexpr std::uint64_t kMinProbePasses = 2;

/// Runs one canonical pass; the flag switches its context sweep on.
using PassRunner = std::function<Result<CanonicalRunResult>(bool context_sweep)>;

/// How the loop runs.
enum class PassLoopMode { Fast, Strict, Probe };

/// The probe when a count is given (whatever `strict` says), else strict or fast.
PassLoopMode choose_pass_loop_mode(bool strict, std::optional<std::uint64_t> stability_probe);

/// Passes a probe runs for a requested count: at least two.
std::uint64_t probe_pass_count(std::uint64_t requested);

/// One pass, completed as a fast run.
Result<CompletedRun> run_fast_passes(const PassRunner& run_pass, bool context_sweep);

/// Three passes, judged; the representative pass completed as a strict run. The first
/// failing pass ends the run with its error. Progress and summary lines go to `out`.
Result<CompletedRun> run_strict_passes(const PassRunner& run_pass, bool context_sweep, console::Output& out);

/// What a finished stability probe wrote and decided.
struct ProbeOutcome {
    std::filesystem::path artifact;
    StabilityEvaluation evaluation;
    ExitCode exit_code = ExitCode::success;  ///< success when stable, not_completed otherwise
};

/// max(N, 2) passes without the context sweep, the artifact below `artifact_base` and
/// the summary on `out`.
Result<ProbeOutcome> run_stability_probe(const PassRunner& run_pass, std::uint64_t requested,
                                         const std::filesystem::path& artifact_base, console::Output& out);

/// How the loop runs.
struct PassLoopOptions {
    bool strict = false;
    bool context_sweep = false;
    std::optional<std::uint64_t> stability_probe;  ///< the probe's requested count, when it runs
    std::filesystem::path artifact_base;           ///< below it the probe writes its artifact
};

/// A completed fast or strict run, or a finished stability probe.
using PassLoopOutcome = std::variant<CompletedRun, ProbeOutcome>;

/// The whole loop in the mode the options choose, reporting to `out`.
Result<PassLoopOutcome> run_pass_loop(const PassRunner& run_pass, const PassLoopOptions& options, console::Output& out);

}  // namespace corvalite::benchmark
