/*
 * Small rules used by a pass: the pass shape for accelerated or CPU runs, the backend kind of a
 * backend name, a device's display name, the local stability label, the run class and the run
 * flags a pass starts with. Each function reads only its arguments and shared constants, so they
 * can be called in any order.
 */
#include "benchmark/pass_rules.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "benchmark/run_flags.hpp"
#include "benchmark/stability_policy.hpp"
#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace corvalite::benchmark {

PassMode pass_mode(bool accelerated) {
    if (accelerated) {
        // The accelerated shape has the larger values and true as its last field; the CPU shape
        // below has 1, 384, 768 and false.
        return PassMode{3, 1024, 2048, true};
    }
    return PassMode{1, 384, 768, false};
}

// Matching is by substring on the lowercased name, in table order, so "CUDA0" gives Cuda and a
// name containing both "cuda" and "vulkan" gives Cuda; a name matching none, an empty one
// included, falls back to Cpu.
BackendKind backend_kind_of(std::string_view backend_name) {
    struct Named {
        std::string_view word;
        BackendKind kind;
    };
    constexpr Named kNamed[] = {
        {"cuda", BackendKind::Cuda}, {"vulkan", BackendKind::Vulkan}, {"metal", BackendKind::Metal}};
    const std::string lower = ascii_lower(backend_name);
    for (const Named& n : kNamed) {
        if (lower.find(n.word) != std::string::npos) return n.kind;
    }
    return BackendKind::Cpu;
}

std::string device_display_name(std::string_view name, std::string_view description) {
    // Text that is not UTF-8 cannot be white space only.
    const bool blank = is_valid_utf8(description) && trim_unicode_white_space(description).empty();
    // An empty or all-white-space description falls back to the name; a description that is not
    // valid UTF-8 is kept as given.
    return std::string(blank ? name : description);
}

std::string_view backend_capability_text(bool vulkan_built) { return vulkan_built ? "Vulkan GPU" : "CPU"; }

QualityLabel local_stability_label(double decode_range_pct, double prefill_range_pct, double ttft_range_pct) {
    // Written as "<=" so that a value that is not a number fails its test.
    const MetricLimits& limits = kRangeLimits;
    // All three ranges must be within their limits for Stable; one range over its limit, or a NaN
    // in any of them, gives Unstable with the limits spelled out in the reason.
    if (decode_range_pct <= limits.decode_pct && prefill_range_pct <= limits.prefill_pct &&
        ttft_range_pct <= limits.ttft_pct) {
        return {RunQuality::Stable, std::string(kLabelStableReason)};
    }
    return {RunQuality::Unstable,
            fmt::format("stability thresholds failed (decode <= {:.1f}%, prefill <= {:.1f}%, ttft <= {:.1f}%)",
                        limits.decode_pct, limits.prefill_pct, limits.ttft_pct)};
}

RunClass verified_run_class(bool accelerated, const std::vector<std::string>& run_flags) {
    // A digest mismatch outranks acceleration, so an accelerated run with the mismatch flag is
    // VerifiedHashMismatch, not Verified.
    if (std::find(run_flags.begin(), run_flags.end(), flags::kModelSha256Mismatch) != run_flags.end()) {
        return RunClass::VerifiedHashMismatch;
    }
    return accelerated ? RunClass::Verified : RunClass::VerifiedCpuCompat;
}

std::vector<double> collect_prefill_tok_s(const std::vector<DecodeSample>& samples) {
    std::vector<double> rates;
    rates.reserve(samples.size());
    for (const DecodeSample& s : samples) rates.push_back(s.prefill_tok_s);
    return rates;
}

// Flags come in a fixed order: the no-offload flag with at most one cause, then the digest
// mismatch, then the skipped sweep. The causes are tested as physical GPU, listed devices, chosen
// device, so only the first one missing is named.
std::vector<std::string> initial_run_flags(const PassStart& start) {
    std::vector<std::string> out;
    if (!start.profile.gpu_acceleration_active) {
        out.emplace_back(flags::kNoGpuOffload);
        if (!start.profile.gpu_physical_detected) {
            out.emplace_back(flags::kNoGpuDetected);
        } else if (!start.devices_listed) {
            out.emplace_back(flags::kNoLlamaDevicesDetected);
        } else if (!start.device_chosen) {
            out.emplace_back(flags::kNoAcceleratedDevice);
        }
        // A chosen device whose backend kind is "cpu" adds no cause.
    }
    if (start.sha256_mismatch) out.emplace_back(flags::kModelSha256Mismatch);
    if (!start.context_sweep) out.emplace_back(flags::kContextSweepSkipped);
    return out;
}

// The cut counts bytes, not characters; text no longer than kTaskDisplayBytes comes back whole.
std::string_view task_display_text(std::string_view task) { return task.substr(0, kTaskDisplayBytes); }

// Seconds are floored at kMinRateSeconds, so a zero or negative duration gives a large finite rate
// instead of a division by zero.
double rate_per_second(double tokens, double seconds) { return tokens / std::max(seconds, kMinRateSeconds); }

}  // namespace corvalite::benchmark
