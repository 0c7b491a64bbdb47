#pragma once
// Checks of the model artifact fields, which may come from a service answer and
// are later joined into a file path and a download address.

#include <string_view>

#include "common/error.hpp"

namespace corvalite::inference {

/// Refuses blank fields, control characters, path tricks (backslash, "/" in the
/// file name, "?", "#", "..") and a file name without the ".gguf" ending, in that
/// order; the first failure is returned.
Status check_model_artifact_fields(std::string_view model_id, std::string_view revision,
                                   std::string_view filename);

}  // namespace corvalite::inference
