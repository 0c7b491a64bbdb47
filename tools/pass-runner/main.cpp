// pass-runner: runs the canonical pass loop (fast, strict or the stability probe) on a
// profile whose model artifact is named on the command line, with the program's own
// settings (the hub that CORVALITE_MODEL_HUB_URL names, the temporary folder, colour).
// After a fast or strict run it prints the run result's main fields as one JSON line
// starting with "RESULT ", for tests and bench/pass.sh; a stability probe ends with the
// Enter pause and its exit code, as the program's workflow does. --print-threads prints
// the CPU thread count of the pass's generations; --print-prompt-pack-hash the hash a
// verified session is requested for (so that a scripted session can name it).

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <llama.h>
#include <nlohmann/json.hpp>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/canonical_passes.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/run_records_json.hpp"
#include "common/json_text.hpp"
#include "console/output.hpp"
#include "main/pause.hpp"
#include "main/settings.hpp"

namespace {

using corvalite::benchmark::CanonicalRunResult;

struct Options {
    corvalite::benchmark::CanonicalProfile profile = corvalite::benchmark::canonical_profile();
    corvalite::inference::PassSetup setup;
    corvalite::benchmark::PassLoopOptions loop;
    bool print_threads = false;
    bool print_prompt_pack_hash = false;
};

bool parse_count(std::string_view text, std::uint64_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--strict") {
            o.loop.strict = true;
        } else if (a == "--sweep") {
            o.loop.context_sweep = true;
        } else if (a == "--gpu-detected") {
            o.setup.gpu_detected = true;
        } else if (a == "--print-threads") {
            o.print_threads = true;
        } else if (a == "--print-prompt-pack-hash") {
            o.print_prompt_pack_hash = true;
        } else if (i + 1 < argc) {
            const std::string v = argv[++i];
            std::uint64_t n = 0;
            if (a == "--probe" && parse_count(v, n)) {
                o.loop.stability_probe = n;
            } else if (a == "--model-id") {
                o.profile.model_id = v;
            } else if (a == "--filename") {
                o.profile.filename = v;
            } else if (a == "--revision") {
                o.profile.revision = v;
            } else if (a == "--download-size-mb" && parse_count(v, n)) {
                o.profile.download_size_mb = n;
            } else if (a == "--expected-sha256") {
                o.profile.expected_sha256 = v;
            } else if (a == "--cache-root") {
                o.setup.model_store.cache_root = v;
            } else if (a == "--artifact-base") {
                o.loop.artifact_base = v;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// The run result's main fields, in this order.
nlohmann::ordered_json summary(const CanonicalRunResult& r) {
    const nlohmann::ordered_json run = r;
    nlohmann::ordered_json j = corvalite::json_members(
        run, {"execution_profile", "reason_code", "gpu_physical_detected", "gpu_acceleration_active", "backend_kind",
              "backend_label", "device_name", "n_gpu_layers", "run_class", "run_flags", "model_sha256", "binary_sha256",
              "score_decode_tok_s", "score_prefill_tok_s", "score_ttft_ms_p50", "total_time_s", "total_tokens",
              "total_prompt_tokens"});
    j["prefill_tokens"] = nlohmann::ordered_json::array();
    for (const auto& s : r.decode_samples) j["prefill_tokens"].push_back(s.prefill_tokens);
    j.update(corvalite::json_members(
        run, {"strict_mode", "strict_pass_count", "strict_selected_pass", "run_quality_status"}));
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    const corvalite::Settings settings = corvalite::process_settings();
    corvalite::console::ProcessOutput out(settings.color);
    Options o;
    o.setup.model_store = {settings.temp_dir, settings.model_hub_url, {}};
    o.loop.artifact_base = settings.artifact_base;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: pass-runner [--strict] [--probe N] [--sweep] [--gpu-detected] [--model-id ID]\n"
                     "                   [--filename NAME] [--revision REV] [--download-size-mb N]\n"
                     "                   [--expected-sha256 HEX] [--cache-root DIR] [--artifact-base DIR]\n"
                     "       pass-runner --print-threads | --print-prompt-pack-hash\n");
        return 64;
    }
    if (o.print_threads) {
        // The CPU threads every generation of a pass uses (the library's default).
        std::printf("%d\n", llama_context_default_params().n_threads);
        return 0;
    }
    if (o.print_prompt_pack_hash) {
        const std::string hash = corvalite::inference::compute_prompt_pack_hash(
            corvalite::benchmark::canonical_profile(), corvalite::benchmark::kDecodeTarget);
        std::printf("%s\n", hash.c_str());
        return 0;
    }
    auto outcome = corvalite::inference::run_canonical_passes(o.profile, o.setup, o.loop, out);
    if (!outcome) {
        out.err("ERROR: " + outcome.error().message() + "\n");
        return 4;
    }
    if (const auto* probe = std::get_if<corvalite::benchmark::ProbeOutcome>(&*outcome)) {
        corvalite::pause_for_enter(out);
        return corvalite::exit_status(probe->exit_code);
    }
    const auto& completed = std::get<corvalite::benchmark::CompletedRun>(*outcome);
    out.out("RESULT " + corvalite::compact_json_text(summary(completed.run)) + "\n");
    return 0;
}
