#pragma once
// The pass loop over real canonical passes: fast, strict, or the stability probe.

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/canonical_pass.hpp"
#include "benchmark/pass_loop.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// Runs the pass loop over real passes of `profile` with the given setup, reporting to
/// `out`: the run result of a fast or strict run, or what a finished stability probe
/// wrote and decided (its caller ends the process).
Result<benchmark::PassLoopOutcome> run_canonical_passes(const benchmark::CanonicalProfile& profile,
                                                        const PassSetup& setup,
                                                        const benchmark::PassLoopOptions& options,
                                                        console::Output& out);

}  // namespace corvalite::inference
