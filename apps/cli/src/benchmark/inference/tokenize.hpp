#pragma once
// Tokenisation as every measurement of the benchmark does it: the vocabulary's
// beginning-of-sequence token added, special-token text parsed as special tokens.

#include <cstddef>
#include <string_view>
#include <vector>

#include <llama.h>

#include "common/error.hpp"

namespace corvalite::inference {

/// First guess of the token buffer's size; a larger need is met by one more call.
std::size_t initial_token_capacity(std::string_view text);

/// The tokens of `text`. A buffer that proves too small is enlarged to the size the
/// tokenizer asks for and the call is repeated once.
Result<std::vector<llama_token>> tokenize_text(const llama_vocab* vocab, std::string_view text,
                                               std::size_t initial_capacity);

/// The tokens of `text`, starting from `initial_token_capacity`.
Result<std::vector<llama_token>> tokenize_text(const llama_vocab* vocab, std::string_view text);

}  // namespace corvalite::inference
