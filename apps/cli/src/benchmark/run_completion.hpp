#pragma once
// The completion of a run: the run-level fields of a run result, set in one place from
// the passes it stands for and how they were judged, for a single pass, a fast run and a
// strict run alike; and the stability verdict that travels with a run to its end.

#include <cstdint>
#include <vector>

#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"

namespace corvalite::benchmark {

/// A finished fast or strict run: its result and the stability verdict over its passes.
/// The end of the run shows the verdict; the result's documents do not carry it.
struct CompletedRun {
    CanonicalRunResult run;
    StabilityEvaluation stability;

    friend bool operator==(const CompletedRun&, const CompletedRun&) = default;
};

/// Which passes a run result stands for and how they were judged.
struct RunJudgement {
    std::vector<PassTiming> passes;         ///< every pass of the run, numbered from 1 in pass order
    std::uint64_t selected_pass_index = 0;  ///< 0-based: the pass the result is
    bool strict = false;
    QualityLabel quality;
};

/// `run` with its run-level fields set: the passes it stands for and which of them it is,
/// their session total, strict mode, the timing version, the quality and, from all of
/// these, whether the run may enter the leaderboard.
CanonicalRunResult complete_run(CanonicalRunResult run, RunJudgement judgement);

/// A single pass completed as a fast run, judged by the stability policy over itself.
CompletedRun complete_fast_run(CanonicalRunResult pass);

/// A copy of the representative of the passes completed as a strict run, judged by the
/// stability policy over all of them: it carries their spreads and the strict flags.
CompletedRun complete_strict_run(const std::vector<CanonicalRunResult>& passes);

/// Strict mode on the verified accelerated profile, stable, and the model's digest as expected.
bool leaderboard_ready_for(const CanonicalRunResult& run);

/// The run's scored seconds as whole seconds: toward zero, 0 for a negative value or
/// not-a-number, the largest count for anything above it.
std::uint64_t measured_seconds(double total_time_s);

}  // namespace corvalite::benchmark
