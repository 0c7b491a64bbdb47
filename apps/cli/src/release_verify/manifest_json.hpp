#pragma once
// Reads the release manifest from JSON text.

#include <string_view>

#include "common/error.hpp"
#include "release_verify/manifest.hpp"

namespace corvalite::release_verify {

/// Parses a `ReleaseManifest`. Each object may also be written as an array of its values
/// in field order; unknown keys are skipped; duplicate and missing keys are errors. The
/// error message is serde_json's, ending with " at line L column C".
Result<ReleaseManifest> parse_release_manifest(std::string_view text);

}  // namespace corvalite::release_verify
