#pragma once
// The codes the process ends with, one line per value; every command and the benchmark
// return one of these.

namespace corvalite {

enum class ExitCode : int {
    success = 0,           ///< done; also the help pages and the version
    failure = 1,           ///< a fatal error: detection, report or output write, connection, submission
    not_completed = 2,     ///< a usage error, a result not submitted or not leaderboard-eligible, an unstable probe
    refused = 3,           ///< a failed release verification, a refused API URL, a rejected submission
    benchmark_failed = 4,  ///< the canonical benchmark failed
};

/// The number the process ends with.
constexpr int exit_status(ExitCode code) { return static_cast<int>(code); }

}  // namespace corvalite
