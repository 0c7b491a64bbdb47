#pragma once
// The header values of a model file that the inference library checks with assertions,
// which stop the whole process instead of failing the load, and the tensor types and
// tokenizer it would load but could not run. They are read from the header alone, before
// the library sees the file, so that a broken or hostile file is refused like any other
// file the library cannot load.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/inference/tensor_types.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// Layers and experts the library can hold.
inline constexpr std::uint32_t kLibraryMaxLayers = 512;
inline constexpr std::uint32_t kLibraryMaxExperts = 1024;

/// The values the library asserts on. A value is absent when the file does not carry it
/// in the type the library reads; the library then refuses the file with an error.
struct ModelMetadata {
    std::string architecture;  ///< general.architecture, the prefix of the other keys
    std::optional<std::uint32_t> block_count;
    std::optional<std::uint32_t> nextn_predict_layers;
    std::optional<std::uint32_t> expert_count;
    /// Experts used per layer: one value for every layer, or one per layer.
    std::vector<std::uint32_t> expert_used_counts;
    std::optional<std::uint32_t> expert_group_count;
    std::optional<std::uint32_t> expert_group_used_count;
    std::optional<std::string> rope_scaling_type;
    /// The normalisation epsilons the file names, each with its key.
    std::vector<std::pair<std::string, float>> norm_epsilons;
    /// tokenizer.ggml.model: the kind of vocabulary the library builds.
    std::optional<std::string> tokenizer_model;
    /// Every tensor the file holds, in its order.
    std::vector<TensorDescription> tensors;
};

/// Reads the header of the GGUF file at `path` (no tensor data); an error when it is
/// no GGUF file the library can read.
Result<ModelMetadata> read_model_metadata(const std::filesystem::path& path);

/// Why the library would stop the process on these values, or could not run the model
/// they describe (no vocabulary, a tensor type its CPU backend cannot compute), or
/// nullopt when neither holds.
std::optional<std::string> metadata_fault(const ModelMetadata& metadata);

}  // namespace corvalite::inference
