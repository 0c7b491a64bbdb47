#pragma once
// The model file of a canonical pass: found in the cache or downloaded from the
// model hub, then digested.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/model_download.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// Where the model file is kept and where it is fetched from.
struct ModelStore {
    std::filesystem::path cache_root;  ///< the cache folder lies below it
    std::string hub_url;               ///< the hub setting as given; checked when a download needs it
    DownloadLimits limits;             ///< how long a download may wait for the hub
};

/// What the passes of one run know of the model file: the digest of the file the run
/// downloaded itself, and of a cached file with another digest than the expected one that
/// the run kept because no fresh copy could be downloaded. A later pass that finds the
/// file it downloaded cached does not fetch it again because of its digest or a failed
/// load (the hub would only send the same bytes); one that finds the kept file does not
/// ask the hub for it again because of its digest.
struct ModelFetchLog {
    std::optional<std::string> downloaded_sha256;
    std::optional<std::string> kept_sha256;

    bool downloaded_this_run(std::string_view sha256) const { return downloaded_sha256 == sha256; }
    bool kept_this_run(std::string_view sha256) const { return kept_sha256 == sha256; }
};

/// The model file a pass loads, with its digest.
struct ModelFile {
    std::filesystem::path path;  ///< <cache root>/models/<filename>
    std::string sha256;          ///< 64 lower-case hexadecimal digits
    /// The profile names an expected digest and this file does not have it.
    bool sha256_mismatch = false;
    /// The profile names an expected digest and this file has it: exactly the file to
    /// measure, so a failure to load or run it is the machine's, not the file's.
    bool sha256_vouched = false;
};

/// Whether a computed digest equals the expected one: same length and equal bytes
/// after ASCII lower-casing.
bool sha256_matches(std::string_view expected, std::string_view computed);

/// Checks the profile's artifact fields, uses the cached file when it passes the
/// size threshold or downloads it from the store's hub (checked against the network
/// rules first) with a progress bar, and digests it. A cached file that cannot be a
/// good copy is fetched once more: one that does not begin like a GGUF file (removed
/// first), and one whose digest differs from the profile's expected digest, unless this
/// run downloaded or kept it already. That one is replaced when the new copy is
/// complete; when the file system has no room for both it is removed and the download
/// tried once more; when no new copy can be had for another reason it is used all the
/// same, flagged, with a warning, and kept in `fetched`. A download is noted in
/// `fetched`. Progress lines go to `out`.
Result<ModelFile> ensure_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                    ModelFetchLog& fetched, console::Output& out);

/// Removes the cached model file of `profile`, which could not be loaded, downloads it
/// again and digests it (noted in `fetched`).
Result<ModelFile> refetch_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                     ModelFetchLog& fetched, console::Output& out);

/// Removes the cached model file of `profile`, which could not be loaded; one that is
/// already gone is no error.
Status discard_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store);

}  // namespace corvalite::inference
