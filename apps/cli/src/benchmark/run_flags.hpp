#pragma once
// The vocabulary of run flags: short machine-readable texts a pass and the pass loop
// add to `run_flags`, each once, in the order the pass decides.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvalite::benchmark::flags {

inline constexpr std::string_view kNoGpuOffload = "no_gpu_offload";
inline constexpr std::string_view kNoGpuDetected = "no_gpu_detected";
inline constexpr std::string_view kNoLlamaDevicesDetected = "no_llama_devices_detected";
inline constexpr std::string_view kNoAcceleratedDevice = "no_accelerated_device";
inline constexpr std::string_view kModelSha256Mismatch = "model_sha256_mismatch";
inline constexpr std::string_view kContextSweepSkipped = "context_sweep_skipped";
inline constexpr std::string_view kWarmupSkippedCpuCompat = "warmup_skipped_cpu_compat";
inline constexpr std::string_view kCompatPrefillReduced = "compat_prefill_reduced";
inline constexpr std::string_view kContextSweepNoVerifiedLevel = "context_sweep_no_verified_level";

/// "prefill_probe_variance_prompt{}_high_{:.2}pct" with the 1-based prompt number and the probe range.
std::string prefill_probe_variance(std::uint32_t prompt_number, double range_pct);
/// "decode_variance_high_{:.2}pct".
std::string decode_variance_high(double range_pct);
/// "prefill_variance_high_{:.2}pct".
std::string prefill_variance_high(double range_pct);
/// "ttft_variance_high_{:.2}pct".
std::string ttft_variance_high(double range_pct);
/// "strict_stability_enabled_{}runs".
std::string strict_stability_enabled(std::uint32_t runs);
/// "strict_stability_selected_pass_{}" with the 1-based pass number.
std::string strict_stability_selected_pass(std::uint64_t pass_number);
/// "strict_stability_decode_range_pct_{:.2}".
std::string strict_stability_decode_range(double range_pct);
/// "strict_stability_prefill_range_pct_{:.2}".
std::string strict_stability_prefill_range(double range_pct);
/// "strict_stability_ttft_range_pct_{:.2}".
std::string strict_stability_ttft_range(double range_pct);

}  // namespace corvalite::benchmark::flags
