#pragma once
// One entry of the built-in model catalogue.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvalite {

/// A local language model with the video memory it needs and its context lengths.
struct ModelInfo {
    std::string id;
    std::string name;
    std::string description;
    std::string vendor;
    std::string family;
    std::string parameter_size;
    std::vector<std::uint32_t> context_sizes;
    std::vector<std::string> tags;
    std::string source;
    std::optional<std::string> recommended_quantization;
    float min_vram_gb = 0.0f;
    float recommended_vram_gb = 0.0f;
    friend bool operator==(const ModelInfo&, const ModelInfo&) = default;
};

/// An independent copy of an entry (entries are plain values, so a copy is deep).
inline ModelInfo clone_model_info(const ModelInfo& model) { return model; }

}  // namespace corvalite
