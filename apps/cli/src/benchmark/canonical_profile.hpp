#pragma once
// What the canonical benchmark runs, and the constants every pass and every
// submission share. These values name the benchmark: changing one makes results
// incomparable, so they live here and nowhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalite::benchmark {

/// Benchmark profile id carried by every run result and hashed into the prompt pack.
inline constexpr std::string_view kBenchmarkProfileId = "canonical_v1_1_tinyllama_q4km";
/// Methodology version of every run result.
inline constexpr std::string_view kMethodologyVersion = "v1.1";
/// Tokens generated per scored prompt.
inline constexpr std::uint32_t kDecodeTarget = 256;
/// Version of the timing rules recorded in every run result.
inline constexpr std::string_view kTimingSemanticsVersion = "v1.4.1";
/// Methodology version of a context-sweep result.
inline constexpr std::string_view kContextSweepMethodologyVersion = "v1";

/// Owner account of the canonical model repository on the model hub.
inline constexpr std::string_view kCanonicalModelOwner = "TheBloke";
/// Repository name of the canonical model.
inline constexpr std::string_view kCanonicalModelName = "TinyLlama-1.1B-Chat-v1.0-GGUF";
/// GGUF file inside the repository; also the cached file's name.
inline constexpr std::string_view kCanonicalModelFile = "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf";
/// Repository revision to download.
inline constexpr std::string_view kCanonicalModelRevision = "main";
/// Name shown to people.
inline constexpr std::string_view kCanonicalDisplayName = "TinyLlama 1.1B (Q4_K_M)";
/// Size label copied into run results.
inline constexpr std::string_view kCanonicalSizeLabel = "1.1B-Q4_K_M";
/// Expected download size in MiB.
inline constexpr std::uint64_t kCanonicalDownloadSizeMb = 670;
/// Video memory the benchmark needs, in GiB.
inline constexpr double kCanonicalRequiredVramGb = 2.0;
/// The canonical tasks, scored in this order.
inline constexpr std::string_view kCanonicalPrompts[] = {
    "Explain what VRAM is and why it matters for running local LLMs.",
    "Write a simple Python function is_prime(n) and explain the approach.",
    "Summarize the following text in 5 bullet points.",
};

/// What a canonical benchmark runs: the model artifact, the tasks and sizes.
struct CanonicalProfile {
    std::string model_id;
    std::string filename;
    std::string revision;
    std::string display_name;
    std::vector<std::string> prompts;
    std::string size_label;
    std::optional<std::string> expected_sha256;  ///< lower-case hex when present
    std::uint64_t download_size_mb = 0;
    double required_vram_gb = 0;

    friend bool operator==(const CanonicalProfile&, const CanonicalProfile&) = default;
};

/// The canonical model repository id, "owner/name".
std::string canonical_model_id();

/// The built-in profile, before a verified session may replace its model fields.
CanonicalProfile canonical_profile();

}  // namespace corvalite::benchmark
