#pragma once
// Where the inference library's log lines go: nowhere visible. The library writes
// its own lines to standard error unless a callback takes them.

namespace corvalite::inference {

/// Routes llama.cpp's and ggml's log lines to the program's log facade, which has no
/// output installed, so nothing reaches the console.
void install_forwarding_library_log();

/// Makes llama.cpp drop every log line.
void install_discarding_llama_log();

}  // namespace corvalite::inference
