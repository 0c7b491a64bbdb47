#pragma once
// The inference library's backend, which one pass at a time may hold: a process-wide
// flag is set exactly while a backend started by a pass is alive.

#include <string_view>

#include "common/error.hpp"

namespace corvalite::inference {

/// Outermost message when a backend is started while another is alive.
inline constexpr std::string_view kErrBackendInit = "Failed to initialize llama.cpp backend";

/// True while a backend started by a pass is alive.
bool inference_backend_live();

/// Sets the flag from false to true; false (and nothing changed) when it was already set.
bool claim_inference_backend();

/// Sets the flag from true to false; false when it was not set.
bool release_inference_backend();

/// A started backend; destroying it stops the backend and clears the flag.
class InferenceBackend {
public:
    /// Claims the flag, starts the backend and silences llama.cpp's log. Fails with
    /// "Failed to initialize llama.cpp backend", leaving the flag as it was, when a
    /// backend is already alive.
    static Result<InferenceBackend> start();

    InferenceBackend(InferenceBackend&& other) noexcept : live_(other.live_) { other.live_ = false; }
    InferenceBackend& operator=(InferenceBackend&&) = delete;
    InferenceBackend(const InferenceBackend&) = delete;
    InferenceBackend& operator=(const InferenceBackend&) = delete;
    ~InferenceBackend();

private:
    InferenceBackend() = default;
    bool live_ = true;
};

}  // namespace corvalite::inference
