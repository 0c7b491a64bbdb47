#pragma once
// The digests that prove what was measured: the prompt pack's name and a file's SHA-256.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "benchmark/canonical_profile.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// Bytes read per block when a file is digested.
inline constexpr std::size_t kDigestBlockSize = 8192;

/// The text the prompt-pack hash digests: profile id, methodology, decode target, model
/// repository and the tasks joined by "||", separated by "|".
std::string prompt_pack_text(const benchmark::CanonicalProfile& profile, std::uint64_t decode_target);

/// SHA-256 of `prompt_pack_text`, as 64 lower-case hexadecimal digits.
std::string compute_prompt_pack_hash(const benchmark::CanonicalProfile& profile, std::uint64_t decode_target);

/// SHA-256 of a file read in 8192-byte blocks, as 64 lower-case hexadecimal digits.
/// Failing to open gives "Failed to open file for SHA256: {path}" with the system's reason
/// as its cause; a failed read gives the system's reason alone.
Result<std::string> model_file_sha256(const std::string& path);

}  // namespace corvalite::inference
