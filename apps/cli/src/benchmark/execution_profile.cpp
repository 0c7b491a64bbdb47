/*
 * Turns three facts about a pass into an ExecutionProfile. The pass is accelerated only when an
 * accelerator device was found and its backend is not CPU. Otherwise it gets the CPU compatibility
 * profile and the first reason that applies.
 */
#include "benchmark/execution_profile.hpp"

namespace corvalite::benchmark {

ExecutionProfile decide_execution_profile(bool accelerator_found, BackendKind backend_kind, bool gpu_detected) {
    ExecutionProfile p;
    p.gpu_physical_detected = gpu_detected;
    if (accelerator_found && backend_kind != BackendKind::Cpu) {
        p.execution_profile = ExecutionProfileKind::VerifiedGpu;
        p.reason_code = ExecutionReason::VerifiedGpu;
        p.gpu_acceleration_active = true;
    } else {
        p.execution_profile = ExecutionProfileKind::CompatCpu;
        // A missing GPU in the hardware record wins even when an accelerator was found. A mismatch
        // is reported only when a GPU is listed and the found device's backend is CPU.
        if (!gpu_detected) {
            p.reason_code = ExecutionReason::NoGpuDetected;
        } else if (!accelerator_found) {
            p.reason_code = ExecutionReason::NoAcceleratedBackend;
        } else {
            p.reason_code = ExecutionReason::GpuDriverRuntimeMismatch;
        }
    }
    p.leaderboard_eligible = p.gpu_acceleration_active;
    return p;
}

}  // namespace corvalite::benchmark
