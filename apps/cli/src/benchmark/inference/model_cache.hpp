#pragma once
// The model file of a canonical pass: found in the cache or downloaded from the
// model hub, then digested.

#include <filesystem>
#include <string>
#include <string_view>

#include "benchmark/canonical_profile.hpp"
#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// Where the model file is kept and where it is fetched from.
struct ModelStore {
    std::filesystem::path cache_root;  ///< the cache folder lies below it
    std::string hub_url;               ///< the hub setting as given; checked when a download needs it
};

/// The model file a pass loads, with its digest.
struct ModelFile {
    std::filesystem::path path;  ///< <cache root>/models/<filename>
    std::string sha256;          ///< 64 lower-case hexadecimal digits
    /// The profile names an expected digest and this file does not have it.
    bool sha256_mismatch = false;
};

/// Whether a computed digest equals the expected one: same length and equal bytes
/// after ASCII lower-casing.
bool sha256_matches(std::string_view expected, std::string_view computed);

/// Checks the profile's artifact fields, uses the cached file when it passes the
/// size threshold or downloads it from the store's hub (checked against the network
/// rules first) with a progress bar, and digests it. Progress lines go to `out`.
Result<ModelFile> ensure_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                    console::Output& out);

}  // namespace corvalite::inference
