#pragma once
// One complete, real canonical pass: the model file, the inference backend, device
// choice, model load, execution profile, warm-up, the three scored prompts with their
// prefill probes, the figures, the optional context sweep, and a clean shutdown.

#include <cstddef>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/model_cache.hpp"
#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// What every pass of a run shares besides its profile.
struct PassSetup {
    ModelStore model_store;                                ///< where the model file is kept and fetched from
    std::size_t decode_target = benchmark::kDecodeTarget;  ///< tokens generated per scored prompt
    bool gpu_detected = false;                             ///< the hardware record lists a GPU
};

/// Runs one canonical pass of `profile`, reporting its progress to `out`. The model and
/// the backend are released on every path, so another pass can follow. `fetched` is
/// what the run's earlier passes downloaded; a cached model file the library cannot
/// load is fetched once more unless this run downloaded it, and a file that still cannot
/// be loaded is removed. Until the model has completed a generation, a stop of the
/// library removes the file too (see ModelTrial).
Result<benchmark::CanonicalRunResult> run_canonical_pass(const benchmark::CanonicalProfile& profile,
                                                         const PassSetup& setup, bool context_sweep,
                                                         ModelFetchLog& fetched, console::Output& out);

}  // namespace corvalite::inference
