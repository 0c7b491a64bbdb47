#pragma once
// Writes an unquantised llama-architecture GGUF model: hyper-parameters, the tokenizer
// keys of a vocabulary file, and deterministic weights streamed tensor by tensor.

#include <string>

#include "model_options.hpp"

namespace corvalite::testmodel {

/// Writes the model with F32 or F16 matrices (norms are always F32) to `out_path`.
/// Returns an empty text on success, else what went wrong.
std::string write_float_model(const ModelOptions& options, bool f16, const std::string& vocab_path,
                              const std::string& out_path, unsigned threads);

}  // namespace corvalite::testmodel
