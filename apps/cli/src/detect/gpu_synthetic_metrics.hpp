#pragma once
// The first GPU's compute and memory-bandwidth figures sent with every submission.

#include <optional>
#include <string_view>
#include <vector>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// Compute (GFLOPS) and memory bandwidth (GB/s) of the first GPU; absent when unknown.
struct GpuSyntheticMetrics {
    std::optional<double> compute_gflops;
    std::optional<double> memory_bandwidth_gbps;
    friend bool operator==(const GpuSyntheticMetrics&, const GpuSyntheticMetrics&) = default;
};

/// The figures of the first GPU of the list: its larger TFLOPS figure × 1000 (one decimal)
/// and its bandwidth from the built-in table.
GpuSyntheticMetrics gpu_synthetic_metrics(const std::vector<GpuInfo>& gpus);

/// Memory bandwidth in GB/s of an adapter name from the built-in table (first row wins).
std::optional<double> memory_bandwidth_gbps(std::string_view name);

}  // namespace corvalite
