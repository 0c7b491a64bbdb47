/*
 * Builds the built-in canonical profile by copying the header's constants into a CanonicalProfile,
 * leaving expected_sha256 empty.
 */
#include "benchmark/canonical_profile.hpp"

namespace corvalite::benchmark {

// Joins owner and name with one slash: "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF".
std::string canonical_model_id() { return std::string(kCanonicalModelOwner) + "/" + std::string(kCanonicalModelName); }

CanonicalProfile canonical_profile() {
    CanonicalProfile p;
    p.model_id = canonical_model_id();
    p.filename = std::string(kCanonicalModelFile);
    p.revision = std::string(kCanonicalModelRevision);
    p.display_name = std::string(kCanonicalDisplayName);
    // Tasks keep their array order, which is the order they are scored.
    for (std::string_view task : kCanonicalPrompts) {
        p.prompts.emplace_back(task);
    }
    p.size_label = std::string(kCanonicalSizeLabel);
    p.download_size_mb = kCanonicalDownloadSizeMb;
    p.required_vram_gb = kCanonicalRequiredVramGb;
    return p;
}

}  // namespace corvalite::benchmark
