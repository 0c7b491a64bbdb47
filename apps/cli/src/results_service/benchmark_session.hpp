#pragma once
// A started verified session: the model the run must use and the token the verified
// submission sends back.

#include <optional>
#include <string>

namespace corvalite::results_service {

/// A verified benchmark session, as the results service started it.
struct BenchmarkSession {
    std::string session_id;
    std::string challenge_token;  ///< opaque; sent back unchanged, never shown
    std::string expires_at;       ///< as received
    std::string benchmark_profile_id;
    std::string prompt_pack_hash;
    std::string methodology_version;
    std::string model_id;
    std::string model_filename;
    std::string model_revision;
    std::optional<std::string> model_sha256;  ///< 64 lower-case hex digits when present
    std::optional<std::string> notes;         ///< capability notes joined with " | "
    friend bool operator==(const BenchmarkSession&, const BenchmarkSession&) = default;
};

}  // namespace corvalite::results_service
