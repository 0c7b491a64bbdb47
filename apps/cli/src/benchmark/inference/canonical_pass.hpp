#pragma once
// One complete, real canonical pass: the model file, the inference backend, device
// choice, model load, execution profile, warm-up, the three scored prompts with their
// prefill probes, the figures, the optional context sweep, and a clean shutdown.

#include <cstddef>
#include <filesystem>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/run_result.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// Runs one canonical pass of `profile` with `decode_target` tokens generated per scored
/// prompt; the model cache lies below `cache_root`. `gpu_detected` says whether the
/// hardware record lists a GPU. Prints its progress to standard output. The model and
/// the backend are released on every path, so another pass can follow.
Result<benchmark::CanonicalRunResult> run_canonical_pass(const std::filesystem::path& cache_root,
                                                         std::size_t decode_target,
                                                         const benchmark::CanonicalProfile& profile,
                                                         bool context_sweep, bool gpu_detected);

}  // namespace corvalite::inference
