#include "benchmark/inference/library_log.hpp"

#include <llama.h>

namespace corvalite::inference {
namespace {

// The program's log facade: no output is installed, so a forwarded line ends here.
void log_facade(ggml_log_level, const char*) {}

void forward_log_line(ggml_log_level level, const char* text, void*) { log_facade(level, text); }

void discard_log_line(ggml_log_level, const char*, void*) {}

}  // namespace

void install_forwarding_library_log() {
    llama_log_set(forward_log_line, nullptr);
    ggml_log_set(forward_log_line, nullptr);
}

void install_discarding_llama_log() { llama_log_set(discard_log_line, nullptr); }

}  // namespace corvalite::inference
