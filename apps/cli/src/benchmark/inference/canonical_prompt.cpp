/*
 * Turns the model's vocabulary into a token counter and lets the shared builder size the canonical
 * prompt with it.
 */
#include "benchmark/inference/canonical_prompt.hpp"

#include "benchmark/canonical_prompt_text.hpp"
#include "benchmark/inference/tokenize.hpp"

namespace corvalite::inference {

Result<std::string> build_canonical_prompt(const llama_model* model, std::string_view task, std::size_t prefill_target,
                                           std::size_t token_limit) {
    const llama_vocab* vocab = llama_model_get_vocab(model);
    // A failed tokenization is passed through as the counter's error instead of being counted as
    // zero tokens.
    const benchmark::TokenCounter count = [vocab](const std::string& text) -> Result<std::size_t> {
        Result<std::vector<llama_token>> tokens = tokenize_text(vocab, text);
        if (!tokens) {
            return tokens.error();
        }
        return tokens->size();
    };
    return benchmark::build_canonical_prompt_with(count, task, prefill_target, token_limit);
}

}  // namespace corvalite::inference
