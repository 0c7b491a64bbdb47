#pragma once
// One streamed HTTP GET of a model file into the cache folder.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "benchmark/inference/model_cache_folder.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// User agent of the download request.
inline constexpr std::string_view kDownloadUserAgent = "corvalite-cli";

/// The four bytes every GGUF file begins with.
inline constexpr std::string_view kGgufMagic = "GGUF";

/// How long a download may wait for the hub. A hub that does not connect in time, or
/// stops sending (or sends less than `stall_bytes` in `stall_window`, a trickle that
/// would take days), ends the download; a slow but moving one goes on.
struct DownloadLimits {
    std::chrono::seconds connect_timeout{60};
    std::uint32_t stall_bytes = 1024;
    std::chrono::seconds stall_window{60};
};

/// How many times its expected size a download may be: more is refused (an endless
/// body would fill the cache's file system before it failed).
inline constexpr std::uint64_t kDownloadSizeFactor = 4;

/// The most bytes a download expected to bring `expected_bytes` may bring:
/// kDownloadSizeFactor times that, or the largest count when that does not fit.
std::uint64_t download_byte_limit(std::uint64_t expected_bytes);

/// One model file to fetch: its address, the name it gets in the cache folder, its
/// expected size in bytes (the progress bar's length when the answer names none, and the
/// base of download_byte_limit), and how long to wait.
struct DownloadRequest {
    std::string url;
    std::string filename;
    std::uint64_t expected_bytes = 0;
    DownloadLimits limits;
};

/// What became of a download: the bytes published under the file's name, or why nothing
/// was. `out_of_space` tells a body that did not fit in the cache's file system (ENOSPC,
/// or EDQUOT for a spent quota), which room made there could mend.
struct DownloadOutcome {
    Result<std::uint64_t> bytes;
    bool out_of_space = false;
};

/// Downloads the request's `url` into its `filename` inside `folder`. Redirects are
/// followed (at most ten), each hop only where the hub address itself could point
/// (https, or plain http to a local host or with the unsafe-network override); the
/// system's proxy variables are honoured. The body streams to a staged file that
/// replaces `filename` only when it is complete (and as long as a Content-Length
/// announced) and begins like a GGUF file, so a failed or foreign download leaves
/// nothing behind. An answer that announces more than download_byte_limit bytes is
/// refused before its body, and a body that grows past it is stopped there. The
/// progress bar goes to the output's standard error, over `expected_bytes` when the
/// answer names no length.
DownloadOutcome download_model_file(const DownloadRequest& download, const ModelCacheFolder& folder,
                                    console::Output& out);

}  // namespace corvalite::inference
