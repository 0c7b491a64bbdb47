#pragma once
// How a pass runs: on which backend, accelerated or in the CPU compatibility mode, and why.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace corvalite::benchmark {

/// Accelerated on the verified GPU profile, or in the CPU compatibility mode.
enum class ExecutionProfileKind { VerifiedGpu, CompatCpu };

/// The profile's text, as run records and the console show it: "verified_gpu_v1_1" or
/// "real_compat_cpu".
constexpr std::string_view execution_profile_text(ExecutionProfileKind profile) {
    constexpr std::string_view kTexts[] = {"verified_gpu_v1_1", "real_compat_cpu"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(ExecutionProfileKind::CompatCpu) + 1);
    return kTexts[static_cast<std::size_t>(profile)];
}

/// Why a pass runs on its profile.
enum class ExecutionReason { VerifiedGpu, NoGpuDetected, NoAcceleratedBackend, GpuDriverRuntimeMismatch };

/// The reason's code, as run records and the console show it: "verified_gpu",
/// "no_gpu_detected", "no_accelerated_backend" or "gpu_driver_runtime_mismatch".
constexpr std::string_view execution_reason_text(ExecutionReason reason) {
    constexpr std::string_view kTexts[] = {"verified_gpu", "no_gpu_detected", "no_accelerated_backend",
                                           "gpu_driver_runtime_mismatch"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(ExecutionReason::GpuDriverRuntimeMismatch) + 1);
    return kTexts[static_cast<std::size_t>(reason)];
}

/// The inference backend a pass runs on.
enum class BackendKind { Cuda, Vulkan, Metal, Cpu };

/// The kind's text, as run records, documents and the console show it: "cuda", "vulkan",
/// "metal" or "cpu".
constexpr std::string_view backend_kind_text(BackendKind kind) {
    constexpr std::string_view kTexts[] = {"cuda", "vulkan", "metal", "cpu"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(BackendKind::Cpu) + 1);
    return kTexts[static_cast<std::size_t>(kind)];
}

/// The execution decision of one pass; it lives only inside the pass.
struct ExecutionProfile {
    ExecutionProfileKind execution_profile = ExecutionProfileKind::CompatCpu;
    ExecutionReason reason_code = ExecutionReason::NoGpuDetected;
    bool gpu_physical_detected = false;
    bool gpu_acceleration_active = false;
    bool leaderboard_eligible = false;  ///< always equal to gpu_acceleration_active

    friend bool operator==(const ExecutionProfile&, const ExecutionProfile&) = default;
};

/// Decides the profile from whether the inference library offered an accelerator device,
/// that device's backend kind and whether the hardware record lists a GPU.
ExecutionProfile decide_execution_profile(bool accelerator_found, BackendKind backend_kind, bool gpu_detected);

}  // namespace corvalite::benchmark
