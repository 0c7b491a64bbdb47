// make-test-model: writes llama-architecture GGUF models with deterministic weights and
// the real SentencePiece vocabulary, for tests (preset "tiny") and benchmarks (preset
// "tinyllama-shape"). The same options always give the same bytes.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <ggml.h>
#include <llama.h>

#include "gguf_model_writer.hpp"
#include "model_options.hpp"

namespace fs = std::filesystem;
using namespace corvalite::testmodel;

namespace {

// Log callback that drops every message; main installs it for llama and ggml unless --verbose is
// given.
void quiet_log(ggml_log_level, const char*, void*) {}

// Prints the message with the program's prefix to stderr and returns exit status 1, so callers can
// write `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "make-test-model: %s\n", message.c_str());
    return 1;
}

// The model is written beside its final path and renamed into place, so an interrupted
// run never leaves a file that looks complete.
int make_model(const Invocation& inv) {
    // A thread count of 0 means one per processor; hardware_concurrency may itself report 0, so
    // the result is raised to at least 1.
    const unsigned threads = inv.threads ? inv.threads : std::max(1u, std::thread::hardware_concurrency());
    const std::string part = inv.out_path + ".part";
    std::error_code ec;
    // The directory error is only collected in ec and not checked here.
    if (const fs::path dir = fs::path(inv.out_path).parent_path(); !dir.empty()) {
        fs::create_directories(dir, ec);
    }
    // F32 and F16 models are written straight into the .part file.
    if (inv.model.type != WeightType::Q4_K_M) {
        const std::string problem =
            write_float_model(inv.model, inv.model.type == WeightType::F16, inv.vocab_path, part, threads);
        if (!problem.empty()) {
            fs::remove(part, ec);
            return fail(problem);
        }
    } else {
        // For Q4_K_M an F16 model is written to a second temporary file, and llama quantises that
        // file into the .part file.
        const std::string f16 = inv.out_path + ".f16.part";
        std::string problem = write_float_model(inv.model, true, inv.vocab_path, f16, threads);
        if (problem.empty()) {
            llama_model_quantize_params qp = llama_model_quantize_default_params();
            qp.ftype = LLAMA_FTYPE_MOSTLY_Q4_K_M;
            qp.nthread = static_cast<int32_t>(threads);
            if (llama_model_quantize(f16.c_str(), part.c_str(), &qp) != 0) {
                problem = "quantisation to q4_k_m failed";
            }
        }
        // The F16 intermediate is removed on success and on failure alike.
        fs::remove(f16, ec);
        if (!problem.empty()) {
            fs::remove(part, ec);
            return fail(problem);
        }
    }
    // The rename is the only step that gives the file its final name; if it fails the .part file
    // is removed as well.
    fs::rename(part, inv.out_path, ec);
    if (ec) {
        fs::remove(part, ec);
        return fail("cannot move the model to " + inv.out_path);
    }
    // With an error code, file_size returns (uintmax_t)-1 instead of throwing if the size cannot
    // be read.
    std::printf("wrote %s (%ju bytes)\n", inv.out_path.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(inv.out_path, ec)));
    return 0;
}

}  // namespace

// Exit status is 0 for help or success, 2 for a bad command line, and 1 for a failed write.
int main(int argc, char** argv) {
    const ParseOutcome parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (!parsed.invocation) {
        std::fprintf(stderr, "make-test-model: %s\n%s", parsed.error.c_str(), usage_text().c_str());
        return 2;
    }
    if (!parsed.invocation->verbose) {
        llama_log_set(quiet_log, nullptr);
        ggml_log_set(quiet_log, nullptr);
    }
    return make_model(*parsed.invocation);
}
