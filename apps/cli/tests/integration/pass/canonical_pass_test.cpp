// Real canonical passes on the generated tiny model, served by the fake hub, on the CPU.

#include <regex>

#include <gtest/gtest.h>

#include "benchmark/inference/backend_capability.hpp"
#include "benchmark/inference/canonical_passes.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/inference_backend.hpp"
#include "common/sha256.hpp"
#include "pass_fixture.hpp"

namespace corvalite::testing {
namespace {

using Flags = std::vector<std::string>;

// True when `text` contains the lines in this order.
::testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& parts) {
    // Each part is searched for from the end of the previous match, so parts must appear in the
    // given order and must not overlap. On failure the message shows the offset and the whole
    // text.
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = text.find(part, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing after offset " << at << ": \"" << part << "\"\nin:\n"
                                                 << text;
        }
        // Example: in "abcabc" with parts {"bc", "a"}, "bc" is found at 1, the search moves to 3,
        // and "a" is found there.
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character past the last match's start, so overlapping matches count:
    // "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(PassTest, CompatibilityPassEndToEnd) {
    serve_tiny_model();
    start_hub();
    // The hardware record lists a GPU the library cannot use.
    auto r = passes(benchmark::PassLoopOptions{}, true);
    ASSERT_TRUE(r) << r.error().message();
    // The backend claimed for the pass is released once it ends.
    EXPECT_FALSE(inference::inference_backend_live());

    // The capability text is built here in the same way, so the expected header matches whatever
    // this build reports.
    const std::string capability(inference::build_backend_capability_text());
    // The gaps between parts skip variable text such as the free memory, load time and timings.
    // Prompt labels show at most the first 56 characters: the first two are cut at that length,
    // and the 48-character third one is shown whole.
    EXPECT_TRUE(in_order(
        out_,
        {"[INFO] Downloading model: TinyLlama 1.1B (Q4_K_M)\n", "[OK] Model saved to: " + model_path().string(),
         "\n[INFO] Initializing LLM inference...\n  Backend capability: " + capability +
             "\n  Canonical profile: canonical_v1_1_tinyllama_q4km (v1.1)\n  Available devices:\n    [0] CPU (Cpu, ",
         " MB free)\n\n[INFO] Loading model...\n[OK] Model loaded in ",
         "s\n\n[INFO] EXECUTION PROFILE\n"
         "  execution_profile: real_compat_cpu\n"
         "  gpu_physical_detected: true\n"
         "  gpu_acceleration_active: false\n"
         "  leaderboard_eligible: false\n"
         "  reason_code: no_accelerated_backend\n"
         "  [INFO] GPU detected, but acceleration is not active. Running real compatibility mode (no "
         "leaderboard).\n"
         "\n[INFO] Warmup skipped in compatibility mode to avoid long CPU-only startup.\n"
         "  [INFO] Compatibility profile: reduced prefill target (384-768 tokens) and single prefill probe per "
         "prompt.\n"
         "\n[INFO] Running canonical scored prompts...\n"
         "\n[INFO] Prompt 1/3: \"Explain what VRAM is and why it matters for running loca\"\n",
         "\n[INFO] Prompt 2/3: \"Write a simple Python function is_prime(n) and explain t\"\n",
         "\n[INFO] Prompt 3/3: \"Summarize the following text in 5 bullet points.\"\n",
         "\n[OK] Canonical v1.1 Results:\n  Score (decode median): "}));
    // The per-prompt result pair begins with a carriage return that clears the progress line. The
    // 768 prompt tokens are the top of the reduced range, and it reports a single probe.
    const std::regex prompt_lines(
        R"(\r  Prompt tokens: 768 \| Prefill: \d+\.\d\d ms \(\d+\.\d\d tok/s, median of 1 real probes\)
  Decode: 256 tokens in \d+\.\d\ds \(\d+\.\d\d tok/s\) \| TTFT: \d+\.\d\d ms
)");
    // Exactly three result pairs, one per canonical prompt.
    EXPECT_EQ(std::distance(std::sregex_iterator(out_.begin(), out_.end(), prompt_lines), std::sregex_iterator()), 3)
        << out_;
    // The trailing $ requires the summary to end the output; 768 total decode tokens is 3 × 256.
    EXPECT_TRUE(std::regex_search(out_, std::regex(R"(  Prefill score: \d+\.\d\d tok/s
  TTFT p50: \d+\.\d\d ms
  Stability range: decode \d+\.\d\d% \| prefill \d+\.\d\d% \| ttft \d+\.\d\d%
  Total decode tokens: 768
  Total time: \d+\.\d\ds
$)"))) << out_;
    // Compatibility mode runs no separate prefill probe and no warmup, so neither line may appear.
    EXPECT_EQ(out_.find("Prefill probe"), std::string::npos);
    EXPECT_EQ(out_.find("Warmup pass"), std::string::npos);

    EXPECT_EQ(benchmark::execution_profile_text(r->execution_profile), "real_compat_cpu");
    EXPECT_EQ(benchmark::execution_reason_text(r->reason_code), "no_accelerated_backend");
    EXPECT_TRUE(r->gpu_physical_detected);
    EXPECT_FALSE(r->gpu_acceleration_active);
    EXPECT_EQ(r->device_name, "CPU");
    EXPECT_EQ(benchmark::backend_kind_text(r->backend_kind), "cpu");
    EXPECT_EQ(r->backend_label, "llama.cpp (cpu)");
    EXPECT_EQ(r->n_gpu_layers, 0);
    EXPECT_EQ(benchmark::run_class_text(r->run_class), "verified_cpu_compat");
    // Taking at most five flags keeps the range valid if fewer were produced; the comparison then
    // fails instead of reading past the end.
    const Flags first(r->run_flags.begin(), r->run_flags.begin() + std::min<std::size_t>(5, r->run_flags.size()));
    EXPECT_EQ(first, (Flags{"no_gpu_offload", "no_accelerated_device", "context_sweep_skipped",
                            "warmup_skipped_cpu_compat", "compat_prefill_reduced"}));
    // Any flags after the first five must be variance flags naming a metric and a percentage with
    // two decimals.
    for (std::size_t i = 5; i < r->run_flags.size(); ++i) {
        EXPECT_TRUE(
            std::regex_match(r->run_flags[i], std::regex(R"((decode|prefill|ttft)_variance_high_\d+\.\d\dpct)")))
            << r->run_flags[i];
    }
    EXPECT_FALSE(r->context_sweep);

    ASSERT_EQ(r->decode_samples.size(), 3u);
    ASSERT_EQ(r->prompt_records.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto& s = r->decode_samples[i];
        EXPECT_EQ(s.prompt_index, i);
        EXPECT_EQ(s.prefill_tokens, 768u);
        EXPECT_EQ(s.decoded_tokens, 256u);
        EXPECT_GT(s.prefill_tok_s, 0.0);
        // Prefill seconds and rate must agree with 768 tokens, and decode rate with 256 tokens.
        EXPECT_NEAR(s.prefill_seconds, 768 / s.prefill_tok_s, 1e-9);
        EXPECT_NEAR(s.decode_tok_s, 256 / s.decode_seconds, 1e-6);
        const auto& p = r->prompt_records[i];
        EXPECT_EQ(p.prompt, profile_.prompts[i]);
        // The record keeps a placeholder with the token count, not the generated text.
        EXPECT_EQ(p.response, "[256 tokens generated]");
        EXPECT_EQ(p.tokens_generated, 256u);
        EXPECT_DOUBLE_EQ(p.decode_ms, s.decode_seconds * 1000);
        EXPECT_EQ(p.ttft_ms, s.ttft_ms);
    }
    EXPECT_EQ(r->total_tokens, 768u);
    // 2304 is 3 prompts × 768 prompt tokens.
    EXPECT_EQ(r->total_prompt_tokens, 2304u);
    EXPECT_EQ(r->model_sha256, *inference::model_file_sha256(CORVALITE_TINY_MODEL));
    // The binary digest is that of the running test executable, read through /proc/self/exe.
    EXPECT_EQ(r->binary_sha256, *inference::model_file_sha256("/proc/self/exe"));
    EXPECT_EQ(r->prompt_pack_hash, inference::compute_prompt_pack_hash(profile_, 256));
    EXPECT_EQ(r->benchmark_profile_id, "canonical_v1_1_tinyllama_q4km");

    // Completed as a fast run.
    EXPECT_FALSE(r->strict_mode);
    EXPECT_FALSE(r->leaderboard_ready);
    // A run without strict mode counts as pass 1 of 1, so session time equals the pass's own total
    // time.
    EXPECT_EQ(r->strict_pass_count, 1u);
    EXPECT_EQ(r->strict_selected_pass, 1u);
    EXPECT_EQ(r->session_total_seconds, r->total_time_s);
    // The single PassTiming repeats the headline scores and total time.
    EXPECT_EQ(r->pass_timings, (std::vector<benchmark::PassTiming>{{1, r->score_decode_tok_s, r->score_prefill_tok_s,
                                                                    r->score_ttft_ms_p50, r->total_time_s}}));
    EXPECT_EQ(r->timing_semantics_version, "v1.4.1");
}

TEST_F(PassTest, NoGpuInTheRecordAndADigestMismatch) {
    serve_tiny_model();
    start_hub();
    // The expected digest is one the served file will not match, which adds the mismatch flag and
    // class.
    profile_.expected_sha256 = std::string(64, 'A');
    // Here the hardware record lists no GPU, so the reason is no_gpu_detected and the GPU notice
    // must not be printed.
    auto r = pass(false, false);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(benchmark::execution_reason_text(r->reason_code), "no_gpu_detected");
    // The mismatch flag comes right after the GPU flags, making six fixed flags instead of five.
    const Flags first(r->run_flags.begin(), r->run_flags.begin() + 6);
    EXPECT_EQ(first, (Flags{"no_gpu_offload", "no_gpu_detected", "model_sha256_mismatch", "context_sweep_skipped",
                            "warmup_skipped_cpu_compat", "compat_prefill_reduced"}));
    EXPECT_EQ(benchmark::run_class_text(r->run_class), "verified_hash_mismatch");
    EXPECT_EQ(out_.find("GPU detected, but acceleration is not active"), std::string::npos);
}

TEST_F(PassTest, ContextSweepJoinsThePass) {
    serve_tiny_model();
    start_hub();
    auto r = pass(true, false);
    ASSERT_TRUE(r) << r.error().message();
    ASSERT_TRUE(r->context_sweep);
    const auto& sweep = *r->context_sweep;
    EXPECT_EQ(sweep.methodology_version, "v1");
    ASSERT_FALSE(sweep.levels.empty());
    // Levels start at 2048 and double each step: 2048, 4096, 8192 and so on.
    EXPECT_EQ(sweep.levels[0].context_tokens, 2048u);
    std::uint32_t size = 2048;
    for (const auto& level : sweep.levels) {
        EXPECT_EQ(level.context_tokens, size);
        size *= 2;
        if (benchmark::sweep_level_status_text(level.status) == "verified") {
            EXPECT_FALSE(level.error);
            // A verified level leaves at least 64 tokens of headroom: at 2048 the prompt is at
            // most 1984 tokens.
            EXPECT_LE(*level.prompt_tokens, level.context_tokens - 64);
        }
    }
    EXPECT_EQ(std::count(r->run_flags.begin(), r->run_flags.end(), "context_sweep_skipped"), 0);
    if (sweep.max_verified_context_tokens) {
        // The recommendation is 80% of the largest verified size in integer arithmetic: 4096 × 8 /
        // 10 = 3276.
        EXPECT_EQ(*sweep.recommended_context_tokens, *sweep.max_verified_context_tokens * 8 / 10);
        EXPECT_TRUE(in_order(
            out_, {"\n[INFO] Running real context sweep (compatibility evidence)...\n",
                   "[OK] Context sweep complete: max verified " + std::to_string(*sweep.max_verified_context_tokens) +
                       " tokens, recommended " + std::to_string(*sweep.recommended_context_tokens) + " tokens\n",
                   "\n[OK] Canonical v1.1 Results:\n"}));
    } else {
        // With no verified level, the pass appends this flag last and prints a warning instead of
        // the summary.
        EXPECT_EQ(r->run_flags.back(), "context_sweep_no_verified_level");
        EXPECT_TRUE(in_order(out_, {"[WARN] Context sweep complete: no stable verified context level found\n"}));
    }
}

TEST_F(PassTest, TheBackendFlagRefusesASecondLiveBackend) {
    serve_tiny_model();
    start_hub();
    // With the backend already claimed, the pass's own claim fails and it stops before the device
    // list is printed.
    ASSERT_TRUE(inference::claim_inference_backend());
    auto refused = pass(false, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "Failed to initialize llama.cpp backend");
    EXPECT_TRUE(inference::inference_backend_live());  // left as it was
    EXPECT_EQ(out_.find("Available devices"), std::string::npos);

    // Once released, the same setup passes and releases the backend again. The refused pass had
    // already downloaded the model, so the accepted one finds it cached: one such line.
    ASSERT_TRUE(inference::release_inference_backend());
    auto accepted = pass(false, false);
    ASSERT_TRUE(accepted) << accepted.error().message();
    EXPECT_FALSE(inference::inference_backend_live());
    EXPECT_EQ(count_of(out_, "[OK] Model already cached: "), 1u);
}

TEST_F(PassTest, AModelTheLibraryCannotLoadEndsThePassCleanly) {
    // It begins like a GGUF file, so it is saved; the library refuses what follows.
    root_.write("hub/" + profile_.filename, "GGUF" + std::string(2 << 20, 'x'));
    // The real tiny model is served under a second name for the follow-up pass.
    serve_tiny_model("good.gguf");
    start_hub();
    profile_.download_size_mb = 2;
    auto r = pass(false, false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Failed to load model");
    EXPECT_FALSE(inference::inference_backend_live());
    // Not kept: the next run would find it and refuse it again.
    EXPECT_TRUE(cache_entries().empty());
    EXPECT_TRUE(in_order(out_, {"[INFO] Loading model...\n"}));
    EXPECT_EQ(out_.find("Model loaded"), std::string::npos);
    // A file this pass has just downloaded is not fetched again: the hub would send the same.
    EXPECT_EQ(read_lines(log_path()).size(), 1u);

    // The backend was stopped: the next pass starts it again.
    profile_.filename = "good.gguf";
    profile_.download_size_mb = 17;
    auto next = pass(false, false);
    ASSERT_TRUE(next) << next.error().message();
}

TEST_F(PassTest, ACachedModelTheLibraryCannotLoadIsFetchedOnceMore) {
    serve_tiny_model();
    start_hub();
    // The first half of the model: it begins like a GGUF file, and the library refuses it.
    const std::string model = read_file(CORVALITE_TINY_MODEL);
    // Half of the real model is placed in the cache, so the pass first loads it and is refused.
    root_.write("tmp/models/" + profile_.filename, model.substr(0, model.size() / 2));
    profile_.download_size_mb = 8;  // the half counts as cached; the whole is within four times the size
    auto r = pass(false, false);
    ASSERT_TRUE(r) << r.error().message();
    // After the refusal, the cached half is replaced by a full download, fetched with one request.
    EXPECT_EQ(read_file(model_path()), model);
    EXPECT_EQ(read_lines(log_path()).size(), 1u);
    EXPECT_TRUE(in_order(out_, {"[OK] Model already cached: ", "[INFO] Loading model...\n",
                                "[WARN] Cached model could not be loaded, downloading it again: ",
                                "[OK] Model saved to: ", "[INFO] Loading model...\n", "[OK] Model loaded"}))
        << out_;
    // The recorded digest is that of the whole model that finally loaded.
    EXPECT_EQ(r->model_sha256, sha256_hex(model));
}

TEST_F(PassTest, ADownloadFailureEndsTheRunBeforeTheLibraryStarts) {
    serve_tiny_model();
    start_hub({"--status", "404"});
    // Strict mode is requested, but the 404 ends the run during the first pass, before any model
    // reaches the cache.
    auto r = passes(benchmark::PassLoopOptions{true, false, std::nullopt, {}}, false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Failed to download model: HTTP 404 Not Found");
    EXPECT_FALSE(inference::inference_backend_live());
    EXPECT_TRUE(cache_entries().empty());
    // Only the first pass header is printed.
    EXPECT_EQ(count_of(out_, "Canonical pass "), 1u);
    EXPECT_EQ(out_.find("Initializing LLM inference"), std::string::npos);
}

TEST_F(PassTest, ACachedModelWithAnotherDigestRunsFlaggedWhenTheHubHasNoFreshCopy) {
    // A good copy in the cache; the session names another digest, and the hub has none.
    std::filesystem::create_directories(cache_dir());
    // A good copy is seeded into the cache before the hub starts.
    std::filesystem::copy_file(CORVALITE_TINY_MODEL, model_path());
    profile_.expected_sha256 = std::string(64, 'a');
    start_hub({"--status", "404"});
    auto r = passes(benchmark::PassLoopOptions{true, false, std::nullopt, {}}, false);
    ASSERT_TRUE(r) << r.error().message();
    // All three strict passes run from the cached copy: one hub request and one warning for the
    // whole run, with the mismatch flag listed once.
    EXPECT_EQ(r->strict_pass_count, 3u);
    EXPECT_EQ(r->model_sha256, sha256_hex(read_file(CORVALITE_TINY_MODEL)));
    EXPECT_EQ(std::count(r->run_flags.begin(), r->run_flags.end(), "model_sha256_mismatch"), 1);
    EXPECT_EQ(r->run_class, benchmark::RunClass::VerifiedHashMismatch);
    // The cached file is left as it was.
    EXPECT_EQ(read_file(model_path()), read_file(CORVALITE_TINY_MODEL));

    EXPECT_EQ(read_lines(log_path()).size(), 1u);  // asked once for the whole run
    EXPECT_EQ(count_of(out_,
                       "[WARN] A fresh copy of the model could not be downloaded (Failed to download model: "
                       "HTTP 404 Not Found), using the cached model: " +
                           model_path().string() + "\n"),
              1u);
    EXPECT_EQ(count_of(out_, "[WARN] A fresh copy"), 1u);
    EXPECT_EQ(count_of(out_, "[OK] Model already cached: "), 3u);
    EXPECT_EQ(count_of(out_, "[OK] Model loaded in "), 3u);
}

TEST_F(PassTest, StrictModeRunsThreeRealPasses) {
    serve_tiny_model();
    start_hub();
    auto r = passes(benchmark::PassLoopOptions{true, false, std::nullopt, {}}, false);
    ASSERT_TRUE(r) << r.error().message();

    // Pass 1 downloads the model, and passes 2 and 3 find it cached.
    EXPECT_TRUE(in_order(
        out_, {"  [INFO] Strict mode: running 3 canonical passes...\n", "\n  [INFO] Canonical pass 1/3\n",
               "[OK] Model saved to: ", "\n  [INFO] Canonical pass 2/3\n", "[OK] Model already cached: ",
               "\n  [INFO] Canonical pass 3/3\n", "[OK] Model already cached: ", "\n  [INFO] Strict-mode summary:\n"}));
    EXPECT_EQ(read_lines(log_path()).size(), 1u);  // downloaded once, then cached
    EXPECT_TRUE(std::regex_search(
        out_,
        std::regex(
            R"(    decode range/cv: \d+\.\d\d% / \d+\.\d\d% \| prefill range/cv: \d+\.\d\d% / \d+\.\d\d% \| ttft range/cv: \d+\.\d\d% / \d+\.\d\d%
    selected canonical run: pass [123]/3 \(closest to multi-metric median\)
)")));

    EXPECT_TRUE(r->strict_mode);
    EXPECT_EQ(r->strict_pass_count, 3u);
    ASSERT_GE(r->strict_selected_pass, 1u);
    ASSERT_LE(r->strict_selected_pass, 3u);
    ASSERT_EQ(r->pass_timings.size(), 3u);
    double total = 0;
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r->pass_timings[i].pass_index, i + 1);
        total += r->pass_timings[i].total_time_s;
    }
    // Session time is the sum of the three pass totals.
    EXPECT_DOUBLE_EQ(r->session_total_seconds, total);
    // The selected pass's figures become the run's headline scores.
    const auto& chosen = r->pass_timings[r->strict_selected_pass - 1];
    EXPECT_EQ(chosen.decode_tok_s, r->score_decode_tok_s);
    EXPECT_EQ(chosen.total_time_s, r->total_time_s);

    ASSERT_GE(r->run_flags.size(), 5u);
    // The last five flags describe strict stability; the first flag is still the offload flag.
    const Flags tail(r->run_flags.end() - 5, r->run_flags.end());
    EXPECT_EQ(tail[0], "strict_stability_enabled_3runs");
    EXPECT_EQ(tail[1], "strict_stability_selected_pass_" + std::to_string(r->strict_selected_pass));
    EXPECT_TRUE(std::regex_match(tail[2], std::regex(R"(strict_stability_decode_range_pct_\d+\.\d\d)")));
    EXPECT_TRUE(std::regex_match(tail[3], std::regex(R"(strict_stability_prefill_range_pct_\d+\.\d\d)")));
    EXPECT_TRUE(std::regex_match(tail[4], std::regex(R"(strict_stability_ttft_range_pct_\d+\.\d\d)")));
    EXPECT_EQ(r->run_flags[0], "no_gpu_offload");
    const std::string_view quality = benchmark::run_quality_text(r->run_quality_status);
    EXPECT_TRUE(quality == "stable" || quality == "unstable");
    EXPECT_FALSE(r->leaderboard_ready);  // a compatibility run is never leaderboard-ready
    EXPECT_FALSE(inference::inference_backend_live());
}

}  // namespace
}  // namespace corvalite::testing
