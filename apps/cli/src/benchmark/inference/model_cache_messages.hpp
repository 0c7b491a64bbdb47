#pragma once
// The texts of the model cache and download, each in one place.

#include <cstdint>
#include <string>
#include <string_view>

#include "benchmark/canonical_profile.hpp"
#include "console/style.hpp"

namespace corvalite::inference::model_messages {

std::string field_empty(std::string_view field);
std::string field_control(std::string_view field);
std::string field_too_long(std::string_view field);
inline constexpr std::string_view kUnsafePath = "Model artifact identifier contains unsafe path characters";
inline constexpr std::string_view kNotGguf = "Model filename must end with .gguf";

inline constexpr std::string_view kStartFailed = "Failed to start download";
std::string http_status(std::string_view status_text);
inline constexpr std::string_view kChunkFailed = "Failed to download chunk";
inline constexpr std::string_view kDigestFailed = "Failed to compute model SHA256";
/// Cause of kChunkFailed when the body ended short of its announced length.
std::string short_body(std::uint64_t received, std::uint64_t announced);
/// Cause of kChunkFailed when the body does not begin like a GGUF file (an error page
/// served with a success status, say).
inline constexpr std::string_view kNotGgufBody = "the answer is not a GGUF model file";
/// Cause of kChunkFailed when the answer announces or sends more than `limit` bytes.
std::string too_large(std::uint64_t limit);
/// A write of the model file that failed: the model's path and the system's text.
std::string write_failed(std::string_view path, std::string_view reason);
// Causes of kStartFailed when a redirect cannot be followed.
inline constexpr std::string_view kRedirectUnusable = "a redirect without a usable location";
std::string redirect_refused(std::string_view address, std::string_view reason);
std::string too_many_redirects(int limit);

// Refusals of a cache folder or model file that another user could swap.
std::string folder_is_link(std::string_view path);
std::string folder_foreign(std::string_view path);
std::string file_is_link(std::string_view path);
std::string file_foreign(std::string_view path);

// Console lines (standard output).
std::string already_cached(const console::Painted& tag, std::string_view path);
/// The download notice: the profile's model name, id, file, revision and size, the three
/// artifact fields made safe to print.
std::string downloading(const console::Painted& tag, const benchmark::CanonicalProfile& profile);
std::string saved(const console::Painted& tag, std::string_view path);

/// Why a cached model file is fetched once more.
enum class RefetchReason {
    not_gguf,        ///< it does not begin like a GGUF file
    digest_differs,  ///< its digest is not the one the session names
    load_failed,     ///< the inference library could not load it
    no_room,         ///< it takes the room the fresh copy needs
};
/// "{tag} Cached model {why}, downloading it again: {path}\n".
std::string refetching(const console::Painted& tag, RefetchReason reason, std::string_view path);
/// A cached model whose digest differs, used because no fresh copy could be had: the
/// download's error (safe for the console) and the model's path.
std::string using_cached(const console::Painted& tag, std::string_view reason, std::string_view path);

}  // namespace corvalite::inference::model_messages
