#include "benchmark/inference/canonical_passes.hpp"

#include "benchmark/inference/canonical_pass.hpp"
#include "benchmark/pass_loop.hpp"

// Set by the build (a cache variable, by default the application's source folder).
#ifndef CORVALITE_ARTIFACT_BASE_DIR
#define CORVALITE_ARTIFACT_BASE_DIR "."
#endif

namespace corvalite::inference {

std::filesystem::path built_artifact_base_dir() { return CORVALITE_ARTIFACT_BASE_DIR; }

Result<benchmark::CanonicalRunResult> run_canonical_passes_with_base(
    const benchmark::CanonicalProfile& profile, const std::filesystem::path& cache_root,
    const std::vector<GpuInfo>& gpus, bool strict, bool context_sweep, std::optional<std::uint64_t> stability_probe,
    const std::filesystem::path& artifact_base) {
    const bool gpu_detected = !gpus.empty();
    const benchmark::PassRunner run_pass = [&](bool sweep) {
        return run_canonical_pass(cache_root, benchmark::kDecodeTarget, profile, sweep, gpu_detected);
    };
    return benchmark::run_pass_loop(run_pass, strict, context_sweep, stability_probe, artifact_base);
}

Result<benchmark::CanonicalRunResult> run_canonical_passes(const benchmark::CanonicalProfile& profile,
                                                           const std::filesystem::path& cache_root,
                                                           const std::vector<GpuInfo>& gpus, bool strict,
                                                           bool context_sweep,
                                                           std::optional<std::uint64_t> stability_probe) {
    return run_canonical_passes_with_base(profile, cache_root, gpus, strict, context_sweep, stability_probe,
                                          built_artifact_base_dir());
}

}  // namespace corvalite::inference
