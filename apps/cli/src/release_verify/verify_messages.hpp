#pragma once
// The texts of release verification, each in one place.

#include <string>
#include <string_view>

namespace corvalite::release_verify::messages {

/// The step line printed before anything is checked.
inline constexpr std::string_view kStep = "[STEP] Verifying release provenance...";
/// The closing line of a successful verification.
inline constexpr std::string_view kCompleted = "Release verification completed successfully.";
/// Neither a file nor a manifest was given.
inline constexpr std::string_view kNoMode = "Provide either --file <binary> or --manifest <release-manifest.json>";

std::string release_file_not_found(std::string_view path);
std::string checksum_sidecar_not_found(std::string_view path);
std::string sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed);
std::string release_manifest_not_found(std::string_view path);
std::string failed_to_parse_manifest(std::string_view path, std::string_view reason);
std::string manifest_source_missing(std::string_view path);
std::string source_sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed);
std::string manifest_target_missing(std::string_view path);
std::string target_sha256_mismatch(std::string_view path, std::string_view expected, std::string_view computed);
std::string manifest_target_checksum_missing(std::string_view path);
std::string checksum_sidecar_mismatch(std::string_view hash_file, std::string_view expected, std::string_view got);
std::string checksum_file_empty(std::string_view path);
std::string failed_to_open_file(std::string_view path);
std::string failed_to_read_file(std::string_view path);

/// Labels handed to the digest normaliser.
std::string checksum_file_label(std::string_view path);
inline constexpr std::string_view kManifestSourceLabel = "manifest source SHA256";
std::string manifest_target_label(std::string_view path);

}  // namespace corvalite::release_verify::messages
