/*
 * Derives the first GPU's compute and bandwidth figures from its record entry: GFLOPS comes from
 * the TFLOPS already stored on the entry, bandwidth from a name lookup in a local table. Only the
 * front of the list is read, so later GPUs do not contribute.
 */
#include "detect/gpu_synthetic_metrics.hpp"

#include <cmath>

#include "common/number_text.hpp"
#include "detect/text_match.hpp"

namespace corvalite {
namespace {

// The needle is a lowercase substring tested against the lowered name; tenths_gbps divided by 10
// is the GB/s returned, so 10080 gives 1008.0.
struct BandwidthRow {
    std::string_view needle;
    unsigned tenths_gbps;  // held in tenths of GB/s
};

// Longer names come before the shorter names they contain ("rx 7900 xtx" before "rx 7900 xt").
const BandwidthRow kBandwidth[] = {
    {"rtx 5090", 17920},   {"rtx 5080", 9600},
    {"rtx 5070 ti", 8960}, {"rtx 5070", 6720},
    {"rtx 4090", 10080},   {"rtx 4080 super", 7360},
    {"rtx 4080", 7170},    {"rtx 4070 ti super", 6720},
    {"rtx 4070 ti", 5040}, {"rtx 4070 super", 5040},
    {"rtx 4070", 5040},    {"rtx 4060 ti", 2880},
    {"rtx 4060", 2720},    {"rtx 3090 ti", 10080},
    {"rtx 3090", 9360},    {"rtx 3080 ti", 9120},
    {"rtx 3080", 7600},    {"rtx 3070 ti", 6080},
    {"rtx 3070", 4480},    {"rtx 3060 ti", 4480},
    {"rtx 3060", 3600},    {"rtx 3050", 2240},
    {"rtx 2080 ti", 6160}, {"rtx 2080 super", 4960},
    {"rtx 2080", 4480},    {"rtx 2070 super", 4480},
    {"rtx 2070", 4480},    {"rtx 2060 super", 4480},
    {"rtx 2060", 3360},    {"gtx 1080 ti", 4840},
    {"gtx 1080", 3200},    {"gtx 1070 ti", 2560},
    {"gtx 1070", 2560},    {"gtx 1060", 1920},
    {"gtx 1050 ti", 1120}, {"gtx 1050", 1120},
    {"rx 7900 xtx", 9600}, {"rx 7900 xt", 8000},
    {"rx 7800 xt", 6240},  {"rx 7700 xt", 4320},
    {"rx 7600 xt", 2880},  {"rx 7600", 2880},
    {"rx 6900 xt", 5120},  {"rx 6800 xt", 5120},
    {"rx 6800", 5120},     {"rx 6700 xt", 3840},
    {"rx 6600 xt", 2560},  {"rx 6600", 2240},
    {"arc a770 16", 5600}, {"arc a770", 5120},
    {"arc a750", 5120},    {"arc a580", 5120},
    {"m1 ultra", 8000},    {"m2 ultra", 8000},
    {"m1 max", 4000},      {"m2 max", 4000},
    {"m3 max", 4000},      {"m4 max", 4000},
    {"m1 pro", 2000},      {"m2 pro", 2000},
    {"m3 pro", 1500},      {"m4 pro", 2500},
    {"m1", 1000},          {"m2", 1000},
    {"m3", 1000},          {"m4", 1200},
};
// Fails the build when a row is added or removed without updating the count.
static_assert(std::size(kBandwidth) == 66);

}  // namespace

std::optional<double> memory_bandwidth_gbps(std::string_view name) {
    const std::string lower = lower_for_matching(name);
    // The first matching row wins, so order settles overlaps: an "M1 Max" name hits "m1 max"
    // before the bare "m1" row.
    for (const auto& row : kBandwidth)
        if (contains(lower, row.needle)) return std::round(static_cast<double>(row.tenths_gbps)) / 10.0;
    // A name matching no row leaves bandwidth absent.
    return std::nullopt;
}

GpuSyntheticMetrics gpu_synthetic_metrics(const std::vector<GpuInfo>& gpus) {
    GpuSyntheticMetrics metrics;
    // An empty list leaves both figures absent.
    if (gpus.empty()) return metrics;
    const GpuInfo& first = gpus.front();
    // fp32 is used when present, else fp16; the 4090 entry's fp32 figure of 165.2 gives 165200.0
    // GFLOPS.
    const std::optional<double> tflops =
        first.estimated_tflops_fp32 ? first.estimated_tflops_fp32 : first.estimated_tflops_fp16;
    if (tflops) metrics.compute_gflops = round_to_tenth(*tflops * 1000.0);
    metrics.memory_bandwidth_gbps = memory_bandwidth_gbps(first.name);
    return metrics;
}

}  // namespace corvalite
