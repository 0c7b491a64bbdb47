#pragma once
// The texts of the model cache and download, in one place.

#include <string_view>

namespace corvalite::inference::model_messages {

inline constexpr std::string_view kFieldEmpty = "Model artifact field '{}' is empty";
inline constexpr std::string_view kFieldControl = "Model artifact field '{}' contains control characters";
inline constexpr std::string_view kUnsafePath = "Model artifact identifier contains unsafe path characters";
inline constexpr std::string_view kNotGguf = "Model filename must end with .gguf";

inline constexpr std::string_view kStartFailed = "Failed to start download";
inline constexpr std::string_view kHttpStatus = "Failed to download model: HTTP {}";
inline constexpr std::string_view kChunkFailed = "Failed to download chunk";
inline constexpr std::string_view kDigestFailed = "Failed to compute model SHA256";
/// Cause of kChunkFailed when the body ended short of its announced length.
inline constexpr std::string_view kShortBody = "the body ended after {} of {} bytes";

// Refusals of a cache folder or model file that another user could swap.
inline constexpr std::string_view kFolderIsLink = "Model cache folder {} is a symbolic link";
inline constexpr std::string_view kFolderForeign = "Model cache folder {} belongs to another user";
inline constexpr std::string_view kFileIsLink = "Model file {} is a symbolic link";
inline constexpr std::string_view kFileForeign = "Model file {} belongs to another user";

// The hub address setting.
inline constexpr std::string_view kHubEmpty = "Model hub URL is empty";
inline constexpr std::string_view kHubInvalid = "Model hub URL is not a valid URL: {}";
inline constexpr std::string_view kHubScheme = "Model hub URL must use http or https, got {}";
inline constexpr std::string_view kHubNoHost = "Model hub URL is missing a host";
inline constexpr std::string_view kHubNeedsHttps =
    "Model hub URL must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)";

// Console lines (standard output).
inline constexpr std::string_view kAlreadyCached = "Model already cached: {}";
inline constexpr std::string_view kDownloading = "Downloading model: {}";
inline constexpr std::string_view kModelIdLine = "  Model ID: {}\n";
inline constexpr std::string_view kFileLine = "  File: {}\n";
inline constexpr std::string_view kRevisionLine = "  Revision: {}\n";
inline constexpr std::string_view kSizeLine = "  Size: ~{} MB\n";
inline constexpr std::string_view kSaved = "Model saved to: {}";

}  // namespace corvalite::inference::model_messages
