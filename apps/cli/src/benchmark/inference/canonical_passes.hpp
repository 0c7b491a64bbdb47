#pragma once
// The pass loop over real canonical passes: fast, strict, or the stability probe,
// whose artifact goes below the artifact base folder fixed when the program is built.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/run_result.hpp"
#include "common/error.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite::inference {

/// The artifact base folder this program was built with.
std::filesystem::path built_artifact_base_dir();

/// Runs the pass loop over real passes of `profile` (256 tokens per scored prompt, the
/// model cache below `cache_root`, a GPU counted as detected when `gpus` is not empty).
/// A stability probe writes its artifact below `artifact_base` and ends the process.
Result<benchmark::CanonicalRunResult> run_canonical_passes_with_base(
    const benchmark::CanonicalProfile& profile, const std::filesystem::path& cache_root,
    const std::vector<GpuInfo>& gpus, bool strict, bool context_sweep, std::optional<std::uint64_t> stability_probe,
    const std::filesystem::path& artifact_base);

/// `run_canonical_passes_with_base` with the built-in artifact base folder.
Result<benchmark::CanonicalRunResult> run_canonical_passes(const benchmark::CanonicalProfile& profile,
                                                           const std::filesystem::path& cache_root,
                                                           const std::vector<GpuInfo>& gpus, bool strict,
                                                           bool context_sweep,
                                                           std::optional<std::uint64_t> stability_probe);

}  // namespace corvalite::inference
