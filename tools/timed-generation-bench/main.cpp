// timed-generation-bench: runs the benchmark's timed generation on a model, the way a
// scored prompt does (canonical prompt cut to a token count, 256 tokens generated, the
// library's default context parameters with a 4096-token context), and prints the
// rates of each run for bench/timed_generation.sh.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <llama.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/canonical_prompt.hpp"
#include "benchmark/inference/timed_generation.hpp"
#include "console/output.hpp"

namespace {

// Log callback that drops every message; llama and ggml output are silenced before loading.
void quiet_log(ggml_log_level, const char*, void*) {}

// Defaults: one warmup run, then 3 timed runs, each with a 768-token prompt and 256 generated
// tokens.
struct Options {
    std::string model;
    std::size_t runs = 3;
    std::size_t warmup = 1;
    std::size_t prompt_tokens = 768;
    std::size_t generate = 256;
    bool print_threads = false;
};

// The whole text must parse; an empty text or a "-" sign fails because from_chars reports invalid
// input.
bool parse_count(const char* text, std::size_t& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

// --print-threads is the only option without a value. Every other option consumes the next
// argument, and an unknown name or a malformed count makes the whole parse fail.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--print-threads") {
            o.print_threads = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--model") {
            o.model = v;
        } else if (!((a == "--runs" && parse_count(v, o.runs)) || (a == "--warmup" && parse_count(v, o.warmup)) ||
                     (a == "--prompt-tokens" && parse_count(v, o.prompt_tokens)) ||
                     (a == "--generate" && parse_count(v, o.generate)))) {
            return false;
        }
    }
    // --print-threads alone is enough; otherwise --model is required.
    return o.print_threads || !o.model.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: timed-generation-bench --model FILE [--runs N] [--warmup N] [--prompt-tokens N] "
                     "[--generate N]\n       timed-generation-bench --print-threads\n");
        return 2;
    }
    // The printed thread count comes from the same default parameters the runs use, so it matches
    // what they run with.
    llama_context_params cparams = llama_context_default_params();
    if (o.print_threads) {
        std::printf("%d\n", cparams.n_threads);
        return 0;
    }
    // Only the context size differs from the library defaults.
    cparams.n_ctx = 4096;

    llama_log_set(quiet_log, nullptr);
    ggml_log_set(quiet_log, nullptr);
    llama_backend_init();
    llama_model* model = llama_model_load_from_file(o.model.c_str(), llama_model_default_params());
    if (!model) {
        std::fprintf(stderr, "cannot load %s\n", o.model.c_str());
        return 1;
    }
    // The scored prompt: the first canonical task padded for an accelerated pass, then cut.
    auto prompt =
        corvalite::inference::build_canonical_prompt(model, corvalite::benchmark::kCanonicalPrompts[0], 1024, 2048);
    if (!prompt) {
        std::fprintf(stderr, "%s\n", prompt.error().message().c_str());
        return 1;
    }
    std::printf("threads %d\n", cparams.n_threads);
    // The generation's progress lines go to standard output, as in a pass.
    corvalite::console::ProcessOutput out(false);
    int status = 0;
    // The first `warmup` iterations are labelled "warmup 1.." and the rest "run 1..". For example,
    // warmup 1 and runs 3 give warmup 1, run 1, run 2, run 3.
    for (std::size_t run = 0; run < o.warmup + o.runs; ++run) {
        auto t =
            corvalite::inference::run_timed_generation(model, cparams, {*prompt, o.generate, o.prompt_tokens}, out);
        // Flushing stdout before any error goes to stderr keeps the progress lines and the message
        // in order.
        std::fflush(stdout);
        if (!t) {
            std::fprintf(stderr, "\n%s\n", t.error().message().c_str());
            status = 1;
            // The first failure stops all remaining runs, and the status becomes 1; the model is
            // still freed below.
            break;
        }
        const bool warm = run < o.warmup;
        // The seconds are floored at 1e-9 so a zero duration cannot divide by zero; for example,
        // 512 prompt tokens in 0.5 s print prefill_tok_s 1024.00.
        std::printf("%s %zu prompt_tokens %zu prefill_tok_s %.2f generated %zu decode_tok_s %.2f ttft_ms %.2f\n",
                    warm ? "warmup" : "run", warm ? run + 1 : run - o.warmup + 1, t->prompt_tokens,
                    t->prompt_tokens / std::max(t->prefill_seconds, 1e-9), t->generated_tokens,
                    t->generated_tokens / std::max(t->decode_seconds, 1e-9), t->ttft_ms);
        std::fflush(stdout);
    }
    // The model is freed before the backend, on success and after a failed run alike.
    llama_model_free(model);
    llama_backend_free();
    return status;
}
