#pragma once
// Checks of the model artifact fields, which may come from a service answer and
// are later joined into a file path and a download address.

#include <cstddef>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::inference {

/// The longest artifact field accepted, in bytes. Real ids, revisions and file names are
/// a few dozen; a longer one would only flood the console and the request line.
inline constexpr std::size_t kMaxArtifactFieldBytes = 512;

/// Refuses blank fields, control characters and overlong fields (each field judged
/// whole before the next), then path tricks (backslash, "/" in the file name, "?", "#",
/// "..") and a file name without the ".gguf" ending, in that order; the first failure
/// is returned.
Status check_model_artifact_fields(std::string_view model_id, std::string_view revision, std::string_view filename);

}  // namespace corvalite::inference
