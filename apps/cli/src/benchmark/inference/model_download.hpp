#pragma once
// One streamed HTTP GET of a model file into the cache folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "benchmark/inference/model_cache_folder.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// User agent of the download request.
inline constexpr std::string_view kDownloadUserAgent = "corvalite-cli";

/// Downloads `url` into `filename` inside `folder` and returns the bytes received.
/// Redirects are followed, the system's proxy variables honoured, and there is no
/// time-out. The body streams to a staged file that replaces `filename` only when
/// complete (and as long as a Content-Length announced), so a failed download
/// leaves nothing behind. A progress bar of `fallback_total` bytes is drawn on
/// standard error when the answer names no length.
Result<std::uint64_t> download_model_file(const std::string& url, const ModelCacheFolder& folder,
                                          std::string_view filename, std::uint64_t fallback_total);

}  // namespace corvalite::inference
