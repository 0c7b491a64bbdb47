#pragma once
// The last touches on a run result before it is shown and submitted: a single pass
// judged on its own, the session fields a pass loop may have left empty, and whether
// the run may enter the leaderboard.

#include <cstdint>

#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {

/// Strict mode on the verified accelerated profile, stable, and the model's digest as expected.
bool leaderboard_ready_for(const CanonicalRunResult& run);

/// The run as it goes to the end-of-run step: a single pass carries the stability
/// verdict over itself; an empty session total, pass list or timing version is filled
/// from the run's own pass; `leaderboard_ready` is decided afresh.
CanonicalRunResult complete_run_for_submission(CanonicalRunResult run);

/// The run's scored seconds as whole seconds: toward zero, 0 for a negative value or
/// not-a-number, the largest count for anything above it.
std::uint64_t measured_seconds(double total_time_s);

}  // namespace corvalite::benchmark
