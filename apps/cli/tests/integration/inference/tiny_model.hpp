#pragma once
// The generated test models, loaded once per test process with the library's log quiet.

#include <mutex>
#include <string>

#include <gtest/gtest.h>
#include <llama-cpp.h>

#include "support/recording_output.hpp"

namespace corvalite::testing {

/// A log callback that drops every line.
inline void quiet_llama_log(ggml_log_level, const char*, void*) {}

/// Starts the library's backend once for the process, with its log lines discarded.
inline void start_inference_library() {
    static std::once_flag once;
    std::call_once(once, [] {
        llama_log_set(quiet_llama_log, nullptr);
        ggml_log_set(quiet_llama_log, nullptr);
        llama_backend_init();
    });
}

/// Loads a generated model on the CPU; null when the fixture did not make it.
inline llama_model_ptr load_test_model(const std::string& path) {
    start_inference_library();
    llama_model_params params = llama_model_default_params();
    params.n_gpu_layers = 0;
    return llama_model_ptr(llama_model_load_from_file(path.c_str(), params));
}

/// Context parameters: the library defaults with only the context size set.
inline llama_context_params context_params(uint32_t n_ctx) {
    llama_context_params params = llama_context_default_params();
    params.n_ctx = n_ctx;
    return params;
}

}  // namespace corvalite::testing
