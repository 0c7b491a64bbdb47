#include "benchmark/inference/timed_generation.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <llama-cpp.h>

#include "benchmark/inference/tokenize.hpp"

namespace corvalite::inference {
namespace {

// Owns a batch for the length of a call.
class Batch {
public:
    explicit Batch(std::size_t capacity)
        : batch_(llama_batch_init(static_cast<int32_t>(capacity), 0, 1)), capacity_(capacity) {}
    ~Batch() { llama_batch_free(batch_); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void clear() { batch_.n_tokens = 0; }
    // Adds a token of sequence 0; false when the batch is full.
    bool add(llama_token token, llama_pos pos, bool logits) {
        const auto i = static_cast<std::size_t>(batch_.n_tokens);
        if (i >= capacity_) {
            return false;
        }
        batch_.token[i] = token;
        batch_.pos[i] = pos;
        batch_.n_seq_id[i] = 1;
        batch_.seq_id[i][0] = 0;
        batch_.logits[i] = logits;
        ++batch_.n_tokens;
        return true;
    }
    int32_t last_index() const { return batch_.n_tokens - 1; }
    std::size_t size() const { return static_cast<std::size_t>(batch_.n_tokens); }
    const llama_batch& get() const { return batch_; }

private:
    llama_batch batch_;
    std::size_t capacity_;
};

using Clock = std::chrono::steady_clock;

// Decoding may return before an accelerator has finished the work it queued, so every
// clock reading waits for the context first; otherwise a GPU prefill would read as the
// time it took to queue it.
double seconds_since(llama_context* ctx, Clock::time_point start) {
    llama_synchronize(ctx);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Error decode_error(std::string_view message, int32_t code) {
    return Error(std::string(message), Error(fmt::format("llama_decode returned {}", code)));
}

}  // namespace

std::vector<PrefillStep> plan_prefill(std::size_t n) {
    std::vector<PrefillStep> steps;
    for (std::size_t j = 0; j < n; j += kPrefillStep) {
        steps.push_back({j, std::min(j + kPrefillStep, n)});
    }
    return steps;
}

std::size_t cut_prompt_length(std::size_t n, std::size_t max_prompt_tokens) {
    return max_prompt_tokens != 0 && max_prompt_tokens < n ? max_prompt_tokens : n;
}

std::string progress_line(std::size_t generated, double elapsed_seconds) {
    return fmt::format("\r  [{:3}t @ {:5.1f}t/s]", generated,
                       static_cast<double>(generated) / std::max(elapsed_seconds, 1e-9));
}

Result<GenerationTiming> run_timed_generation(llama_model* model, const llama_context_params& context_params,
                                              const GenerationRequest& request, console::Output& out) {
    // Declared in creation order, so they are released in the reverse order on every
    // path: sampler, batch, tokens, context.
    llama_context_ptr ctx(llama_init_from_model(model, context_params));
    if (!ctx) {
        return Error(std::string(kErrCreateContext));
    }
    Result<std::vector<llama_token>> tokenized = tokenize_text(llama_model_get_vocab(model), request.prompt);
    if (!tokenized) {
        return Error(std::string(kErrTokenize), tokenized.error());
    }
    std::vector<llama_token>& tokens = *tokenized;
    const std::size_t n = cut_prompt_length(tokens.size(), request.max_prompt_tokens);
    tokens.resize(n);
    if (n == 0) {
        // Nothing to sample from; only a vocabulary without a start token can get here.
        return Error(std::string(kErrTokenize), Error("the prompt has no tokens"));
    }
    Batch batch(kBatchCapacity);

    GenerationTiming timing;
    timing.prompt_tokens = n;
    const Clock::time_point prefill_start = Clock::now();
    for (const PrefillStep& step : plan_prefill(n)) {
        batch.clear();
        for (std::size_t p = step.begin; p < step.end; ++p) {
            if (!batch.add(tokens[p], static_cast<llama_pos>(p), p == n - 1)) {
                return Error(std::string(kErrAddPrefillToken));
            }
        }
        // The library aborts the process on a batch above its batch size (which a context
        // smaller than one prefill step lowers); report it as a failed prefill instead.
        if (batch.size() > llama_n_batch(ctx.get())) {
            return Error(std::string(kErrDecodePrompt),
                         Error(fmt::format("{} tokens exceed the context's batch size of {}", batch.size(),
                                           llama_n_batch(ctx.get()))));
        }
        if (const int32_t rc = llama_decode(ctx.get(), batch.get()); rc != 0) {
            return decode_error(kErrDecodePrompt, rc);
        }
        timing.prefill_batches.push_back(batch.size());
    }
    timing.prefill_seconds = seconds_since(ctx.get(), prefill_start);

    llama_sampler_ptr sampler(llama_sampler_init_greedy());
    const Clock::time_point decode_start = Clock::now();
    std::size_t i = 0;
    while (i < request.n_generate) {
        // End-of-generation tokens are fed back like any other: the count is fixed.
        const llama_token token = llama_sampler_sample(sampler.get(), ctx.get(), batch.last_index());
        llama_sampler_accept(sampler.get(), token);
        batch.clear();
        if (!batch.add(token, static_cast<llama_pos>(n + i), true)) {
            return Error(std::string(kErrAddGeneratedToken));
        }
        if (const int32_t rc = llama_decode(ctx.get(), batch.get()); rc != 0) {
            return decode_error(kErrDecodeToken, rc);
        }
        ++i;
        if (i == 1) {
            timing.ttft_ms = seconds_since(ctx.get(), decode_start) * 1000.0;
        } else if (i % kProgressEvery == 0) {
            out.out(progress_line(i, seconds_since(ctx.get(), decode_start)));
            if (Status flushed = out.flush(); !flushed) {
                return flushed.error();
            }
        }
    }
    timing.decode_seconds = seconds_since(ctx.get(), decode_start);
    timing.generated_tokens = i;
    out.out("\r");
    return timing;
}

}  // namespace corvalite::inference
