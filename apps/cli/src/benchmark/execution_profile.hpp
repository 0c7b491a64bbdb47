#pragma once
// How a pass runs: accelerated, or in the CPU compatibility mode, and why.

#include <string>
#include <string_view>

namespace corvalite::benchmark {

inline constexpr std::string_view kProfileVerifiedGpu = "verified_gpu_v1_1";
inline constexpr std::string_view kProfileCompatCpu = "real_compat_cpu";

inline constexpr std::string_view kReasonVerifiedGpu = "verified_gpu";
inline constexpr std::string_view kReasonNoGpuDetected = "no_gpu_detected";
inline constexpr std::string_view kReasonNoAcceleratedBackend = "no_accelerated_backend";
inline constexpr std::string_view kReasonGpuDriverRuntimeMismatch = "gpu_driver_runtime_mismatch";

/// The execution decision of one pass; it lives only inside the pass.
struct ExecutionProfile {
    std::string execution_profile;
    std::string reason_code;
    bool gpu_physical_detected = false;
    bool gpu_acceleration_active = false;
    bool leaderboard_eligible = false;  ///< always equal to gpu_acceleration_active

    friend bool operator==(const ExecutionProfile&, const ExecutionProfile&) = default;
};

/// Decides the profile from whether the inference library offered an accelerator device,
/// that device's backend kind ("cuda", "vulkan", "metal" or "cpu") and whether the
/// hardware record lists a GPU.
ExecutionProfile decide_execution_profile(bool accelerator_found, std::string_view backend_kind,
                                          bool gpu_detected);

}  // namespace corvalite::benchmark
