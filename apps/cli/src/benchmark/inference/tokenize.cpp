#include "benchmark/inference/tokenize.hpp"

#include <cstdint>
#include <exception>
#include <limits>

#include <fmt/format.h>

namespace corvalite::inference {
namespace {

// Both flags true: add the beginning-of-sequence token, parse special-token text. The
// library's tokenizers throw on a vocabulary they cannot use (a byte token it lacks, say):
// that is a failure of this text, not of the process.
Result<int32_t> tokenize_into(const llama_vocab* vocab, std::string_view text, std::vector<llama_token>& out) {
    try {
        return llama_tokenize(vocab, text.data(), static_cast<int32_t>(text.size()), out.data(),
                              static_cast<int32_t>(out.size()), /*add_special=*/true, /*parse_special=*/true);
    } catch (const std::exception& e) {
        return Error(fmt::format("the tokenizer failed: {}", e.what()));
    }
}

}  // namespace

std::size_t initial_token_capacity(std::string_view text) { return text.size() / 2 + 16; }

Result<std::vector<llama_token>> tokenize_text(const llama_vocab* vocab, std::string_view text,
                                               std::size_t initial_capacity) {
    // A NUL byte ends a C string; such a prompt is refused rather than measured cut short.
    if (text.find('\0') != std::string_view::npos) {
        return Error("the text contains a NUL byte");
    }
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
        initial_capacity > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return Error("the text is too long for the tokenizer");
    }
    std::vector<llama_token> tokens(initial_capacity);
    Result<int32_t> n = tokenize_into(vocab, text, tokens);
    if (n && *n < 0 && *n != std::numeric_limits<int32_t>::min()) {
        tokens.resize(static_cast<std::size_t>(-*n));
        n = tokenize_into(vocab, text, tokens);
    }
    if (!n) return n.error();
    if (*n < 0) {
        return Error(fmt::format("the tokenizer failed ({})", *n));
    }
    tokens.resize(static_cast<std::size_t>(*n));
    return tokens;
}

Result<std::vector<llama_token>> tokenize_text(const llama_vocab* vocab, std::string_view text) {
    return tokenize_text(vocab, text, initial_token_capacity(text));
}

}  // namespace corvalite::inference
