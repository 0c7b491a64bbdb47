#pragma once
// One streamed HTTP GET of a model file into the cache folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "benchmark/inference/model_cache_folder.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// User agent of the download request.
inline constexpr std::string_view kDownloadUserAgent = "corvalite-cli";

/// Downloads `url` into `filename` inside `folder` and returns the bytes received.
/// Redirects are followed, the system's proxy variables honoured, and there is no
/// time-out. The body streams to a staged file that replaces `filename` only when
/// complete (and as long as a Content-Length announced), so a failed download
/// leaves nothing behind. The progress bar goes to the output's standard error, over
/// `fallback_total` bytes when the answer names no length.
Result<std::uint64_t> download_model_file(const std::string& url, const ModelCacheFolder& folder,
                                          std::string_view filename, std::uint64_t fallback_total,
                                          console::Output& out);

}  // namespace corvalite::inference
