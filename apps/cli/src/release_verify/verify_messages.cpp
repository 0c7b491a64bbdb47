/*
 * Builds every user-facing text of release verification with fmt::format, so callers pass only
 * paths and digests and the wording lives in one file. Each function only returns a new string and
 * prints nothing.
 */
#include "release_verify/verify_messages.hpp"

#include <fmt/format.h>

namespace corvalite::release_verify::messages {

std::string release_file_not_found(std::string_view path) { return fmt::format("Release file not found: {}", path); }

std::string checksum_sidecar_not_found(std::string_view path) {
    // The path here is the sidecar actually looked for, either the --sha256-file value or the file
    // path with ".sha256" appended, which is why the hint names that option.
    return fmt::format("Checksum sidecar not found: {} (use --sha256-file to specify a different path)", path);
}

std::string sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed) {
    // Argument order matters: expected is the recorded digest and computed the one just hashed, so
    // swapping them at a call site silently swaps the wording.
    return fmt::format("SHA256 mismatch for {}. Expected {}, got {}", path, expected, computed);
}

std::string release_manifest_not_found(std::string_view path) {
    return fmt::format("Release manifest not found: {}", path);
}

std::string failed_to_parse_manifest(std::string_view path, std::string_view reason) {
    return fmt::format("Failed to parse manifest {}: {}", path, reason);
}

std::string manifest_source_missing(std::string_view path) {
    return fmt::format("Manifest source binary missing: {}", path);
}

std::string source_sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed) {
    return fmt::format("Source SHA256 mismatch for {}. Expected {}, got {}", path, expected, computed);
}

std::string manifest_target_missing(std::string_view path) {
    return fmt::format("Manifest target binary missing: {}", path);
}

std::string target_sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed) {
    return fmt::format("Target SHA256 mismatch for {}. Expected {}, got {}", path, expected, computed);
}

std::string manifest_target_checksum_missing(std::string_view path) {
    return fmt::format("Manifest target checksum file missing: {}", path);
}

std::string checksum_sidecar_mismatch(std::string_view hash_file, std::string_view expected, std::string_view got) {
    // In verify_target the expected slot receives the freshly computed digest and got the
    // sidecar's value, the reverse of the other mismatch messages.
    return fmt::format("Checksum sidecar mismatch for {}. Expected {}, got {}", hash_file, expected, got);
}

std::string checksum_file_empty(std::string_view path) { return fmt::format("Checksum file is empty: {}", path); }

std::string failed_to_open_file(std::string_view path) { return fmt::format("Failed to open file: {}", path); }

std::string failed_to_read_file(std::string_view path) { return fmt::format("Failed to read file: {}", path); }

// Labels are noun phrases, not sentences; callers pass them to normalize_sha256_hex alongside the
// digest text.
std::string checksum_file_label(std::string_view path) { return fmt::format("checksum file {}", path); }

std::string manifest_target_label(std::string_view path) { return fmt::format("manifest target {}", path); }

}  // namespace corvalite::release_verify::messages
