/*
 * Builds the records the results-service tests feed to the document builders: a GPU or disk with
 * only its size set, a desktop machine with its expected hardware and system objects, a bare
 * machine, a strict three-pass run and a started session. Two helpers inspect JSON: keys_of lists
 * an object's keys, and keys_sorted_at_every_level walks a document recursively to check the key
 * order of its text. Each builder returns a fresh value, so a test may change its copy without
 * affecting other tests.
 */
#pragma once
// Records and helpers shared by the document builders' tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "detect/hardware_info.hpp"
#include "results_service/benchmark_session.hpp"

namespace corvalite::results_service::testing {

// Sets only name, vendor and VRAM; driver version, TFLOPS estimates and the primary flag keep
// their defaults unless the caller sets them afterwards, as desktop does.
inline GpuInfo gpu(std::string name, GpuVendor vendor, double vram_gb) {
    GpuInfo g;
    g.name = std::move(name);
    g.vendor = vendor;
    g.vram_gb = vram_gb;
    return g;
}

// Only the size is set; a test may pass NaN to see how the largest-size search treats it.
inline StorageDevice disk(double total_gb) {
    StorageDevice d;
    d.total_gb = total_gb;
    return d;
}

/// A desktop with an RTX 4090 and two disks.
inline HardwareInfo desktop() {
    HardwareInfo h;
    h.system.os_name = "Linux 6.1.0 (Debian GNU/Linux 12)";
    h.system.os_version = "Debian GNU/Linux 12 (bookworm)";
    h.cpu.brand = "AMD Ryzen 9 7950X 16-Core Processor";
    h.cpu.logical_cores = 32;
    h.memory.total_gb = 62.7;
    // 23.98828125 GB of VRAM on a discrete card gives the effective figure 22.5 expected below:
    // 23.98828125 minus 1.5 is 22.488, written to one decimal.
    GpuInfo g = gpu("NVIDIA GeForce RTX 4090", GpuVendor::Nvidia, 23.98828125);
    g.estimated_tflops_fp16 = 82.6;
    // The fp32 estimate of 165.2 TFLOPS is what appears as synthetic_compute_gflops 165200.0 in
    // the payload tests.
    g.estimated_tflops_fp32 = 165.2;
    g.is_primary = true;
    h.gpus.push_back(g);
    // The larger disk comes second, so storage_gb must come from a search for the largest, 931.51,
    // not from the first entry.
    h.storage = {disk(476.94), disk(931.51)};
    return h;
}

/// The `hardware` and `system` objects of the desktop.
inline nlohmann::json desktop_hardware_json() {
    // unified_memory_total_gb is null because the memory is classified discrete; driver_version in
    // the system object is null because the GPU sets none.
    return nlohmann::json::parse(R"({
        "cpu_model": "AMD Ryzen 9 7950X 16-Core Processor", "cpu_threads": 32,
        "effective_model_memory_gb": 22.5, "gpu_model": "NVIDIA GeForce RTX 4090", "gpu_vendor": "Nvidia",
        "is_unified_memory": false, "memory_architecture": "dedicated_discrete", "ram_gb": 62.7,
        "storage_gb": 931.51, "unified_memory_total_gb": null, "vram_gb": 23.98828125})");
}
inline nlohmann::json desktop_system_json() {
    return nlohmann::json::parse(R"json({"driver_version": null, "os_name": "Linux 6.1.0 (Debian GNU/Linux 12)",
                                        "os_version": "Debian GNU/Linux 12 (bookworm)"})json");
}

/// A machine without display adapters or disks.
inline HardwareInfo bare_machine() {
    // No GPU and 16 GB of RAM classify as integrated shared with 5.6 GB effective, which the
    // payload tests check.
    HardwareInfo h;
    h.system.os_name = "Linux";
    h.system.os_version = "Linux";
    h.cpu.brand = "QEMU Virtual CPU";
    h.cpu.logical_cores = 4;
    h.memory.total_gb = 16.0;
    return h;
}

/// A strict, stable, accelerated three-pass run.
inline benchmark::CanonicalRunResult accelerated_run() {
    benchmark::CanonicalRunResult r;
    r.real_model_name = "TinyLlama 1.1B (Q4_K_M)";
    r.real_model_size = "1.1B-Q4_K_M";
    r.real_gen_tok_s = 150.25;
    r.real_ttft_ms_p50 = 12.5;
    r.total_time_s = 5.4;
    r.real_prompt_tok_s = 2500.5;
    r.total_tokens = 768;
    r.total_prompt_tokens = 300;
    r.device_name = "NVIDIA GeForce RTX 4090";
    r.backend_label = "llama.cpp (vulkan)";
    r.benchmark_profile_id = "canonical_v1_1_tinyllama_q4km";
    r.methodology_version = "v1.1";
    r.prompt_pack_hash = std::string(64, 'a');
    r.score_decode_tok_s = 150.25;
    r.score_prefill_tok_s = 2500.5;
    r.score_ttft_ms_p50 = 12.5;
    r.decode_samples = {{0, 256, 1.7, 150.58823529411765, 100, 0.04, 2500.0, 12.5}};
    r.backend_kind = benchmark::BackendKind::Vulkan;
    r.n_gpu_layers = 1000;
    r.model_sha256 = std::string(64, 'b');
    r.binary_sha256 = "unavailable";
    r.run_class = benchmark::RunClass::Verified;
    r.run_flags = {"context_sweep_skipped", "strict_stability_enabled_3runs"};
    r.execution_profile = benchmark::ExecutionProfileKind::VerifiedGpu;
    r.gpu_physical_detected = true;
    r.gpu_acceleration_active = true;
    r.reason_code = benchmark::ExecutionReason::VerifiedGpu;
    r.strict_mode = true;
    r.strict_pass_count = 3;
    r.strict_selected_pass = 2;
    r.stability_decode_range_pct = 1.25;
    r.stability_prefill_range_pct = 2.5;
    r.stability_ttft_range_pct = 3.75;
    r.run_quality_status = benchmark::RunQuality::Stable;
    r.run_quality_reason = "passed strict stability policy";
    r.session_total_seconds = 16.2;
    // The second timing entry carries the same numbers as the real and score figures above
    // (150.25, 2500.5, 12.5, 5.4), matching strict_selected_pass of 2.
    r.pass_timings = {{1, 149.0, 2490.0, 12.4, 5.3}, {2, 150.25, 2500.5, 12.5, 5.4}, {3, 151.0, 2510.0, 12.6, 5.5}};
    r.timing_semantics_version = "v1.4.1";
    return r;
}

inline BenchmarkSession session() {
    BenchmarkSession s;
    s.session_id = "sess-1";
    // The token holds embedded double quotes, so any JSON text built from it has to escape them.
    s.challenge_token = "token-\"secret\"";
    s.expires_at = "2026-01-01T00:00:00Z";
    // Profile id, pack hash, methodology and model digest equal those of accelerated_run, so a
    // session and a run built from these fixtures agree.
    s.benchmark_profile_id = "canonical_v1_1_tinyllama_q4km";
    s.prompt_pack_hash = std::string(64, 'a');
    s.methodology_version = "v1.1";
    s.model_id = "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF";
    s.model_filename = "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf";
    s.model_revision = "main";
    s.model_sha256 = std::string(64, 'b');
    return s;
}

/// The object's keys in the order it holds them (byte order for nlohmann::json).
inline std::vector<std::string> keys_of(const nlohmann::json& object) {
    // items() visits keys in the container's own order, so for nlohmann::json this is sorted byte
    // order, not the order of the text it was parsed from.
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

/// True when every object in the compact text, at every level, lists its keys in strictly
/// ascending byte order.
inline bool keys_sorted_at_every_level(const nlohmann::ordered_json& value) {
    // Takes ordered_json, which keeps keys in the order they were read, so a document dumped to
    // text and parsed back here is checked in the order the text lists them; a plain json would
    // sort them and pass regardless.
    if (value.is_object()) {
        std::string previous;
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            // Strictly ascending: a repeated key fails as well as a descending one, and the first
            // key has nothing to compare with.
            if (!first && !(previous < key)) return false;
            previous = key;
            first = false;
            // Recursion reaches nested objects and, through the array branch, objects inside
            // arrays; scalars end the walk as true.
            if (!keys_sorted_at_every_level(member)) return false;
        }
    } else if (value.is_array()) {
        for (const auto& element : value)
            if (!keys_sorted_at_every_level(element)) return false;
    }
    return true;
}

}  // namespace corvalite::results_service::testing
