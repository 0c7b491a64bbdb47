#pragma once
// The shape and storage of a generated test model, its presets and the command line
// that chooses them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalite::testmodel {

/// How the weight matrices are stored in the written file.
enum class WeightType { F32, F16, Q4_K_M };

/// Everything that decides the bytes of a generated model.
struct ModelOptions {
    std::uint32_t layers = 2;
    std::uint32_t embd = 128;
    std::uint32_t ff = 352;
    std::uint32_t heads = 4;
    std::uint32_t kv_heads = 2;
    std::uint32_t context = 2048;
    WeightType type = WeightType::F16;
    std::uint64_t seed = 20240611;
    bool eog_bias = false;  ///< make the end-of-generation token the greedy choice at every step
};

/// A full invocation: the model and where its vocabulary comes from and goes to.
struct Invocation {
    ModelOptions model;
    std::string vocab_path;
    std::string out_path;
    std::uint32_t threads = 0;  ///< 0: one per processor (does not change the bytes written)
    bool verbose = false;
};

/// The named presets: "tiny" (tests) and "tinyllama-shape" (benchmarks).
std::optional<ModelOptions> preset(const std::string& name);

/// What the command line asked for: an invocation, help, or a mistake explained in `error`.
struct ParseOutcome {
    std::optional<Invocation> invocation;
    std::string error;
    bool help = false;
};

/// Parses the arguments after the program name; a preset is applied before the sizes.
ParseOutcome parse_command_line(const std::vector<std::string>& args);

/// The usage text.
std::string usage_text();

/// The checks a shape must pass before anything is written; empty when it is valid.
std::string validate(const ModelOptions& options);

}  // namespace corvalite::testmodel
