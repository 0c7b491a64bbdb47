#pragma once
// The canonical prompt sized with the model's own vocabulary.

#include <cstddef>
#include <string>
#include <string_view>

#include <llama.h>

#include "common/error.hpp"

namespace corvalite::inference {

/// The task wrapped in the canonical system text and padded with calibration filler until
/// the model's tokenizer counts at least `prefill_target` tokens or `token_limit` - 64.
Result<std::string> build_canonical_prompt(const llama_model* model, std::string_view task, std::size_t prefill_target,
                                           std::size_t token_limit);

}  // namespace corvalite::inference
