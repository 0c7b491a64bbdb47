/*
 * Binds one run's profile, setup and output into a pass runner and hands it to the shared pass
 * loop.
 */
#include "benchmark/inference/canonical_passes.hpp"

namespace corvalite::inference {

Result<benchmark::PassLoopOutcome> run_canonical_passes(const benchmark::CanonicalProfile& profile,
                                                        const PassSetup& setup,
                                                        const benchmark::PassLoopOptions& options,
                                                        console::Output& out) {
    // One fetch log serves the whole loop, so a later pass knows what earlier passes downloaded.
    // It is captured by reference and outlives the loop call that uses it.
    ModelFetchLog fetched;
    const benchmark::PassRunner run_pass = [&](bool sweep) {
        return run_canonical_pass(profile, setup, sweep, fetched, out);
    };
    return benchmark::run_pass_loop(run_pass, options, out);
}

}  // namespace corvalite::inference
