/*
 * Guards the llama.cpp backend with one process-wide atomic flag. start claims the flag before it
 * initialises the library and silences its log. The destructor of the owning object releases the
 * flag and frees the backend.
 */
#include "benchmark/inference/inference_backend.hpp"

#include <atomic>

#include <llama.h>

#include "benchmark/inference/library_log.hpp"

namespace corvalite::inference {
namespace {

std::atomic<bool> g_backend_live{false};

}  // namespace

bool inference_backend_live() { return g_backend_live.load(); }

bool claim_inference_backend() {
    bool expected = false;
    // Succeeds only if the flag was false, so a second claim fails while a backend is held.
    return g_backend_live.compare_exchange_strong(expected, true);
}

bool release_inference_backend() {
    bool expected = true;
    return g_backend_live.compare_exchange_strong(expected, false);
}

Result<InferenceBackend> InferenceBackend::start() {
    if (!claim_inference_backend()) {
        return Error(std::string(kErrBackendInit));
    }
    llama_backend_init();
    install_discarding_llama_log();
    return InferenceBackend();
}

InferenceBackend::~InferenceBackend() {
    // A moved-from object has live_ false, so only the final owner stops the backend.
    if (!live_) return;
    release_inference_backend();
    llama_backend_free();
}

}  // namespace corvalite::inference
