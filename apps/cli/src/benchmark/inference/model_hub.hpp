#pragma once
// Where the model file is downloaded from: the check of the hub address setting and
// the download address of one artifact.

#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::inference {

/// Checks a hub address and returns it without trailing slashes. It must be an
/// http or https URL with a host; plain http only for a local host or with the
/// unsafe-network override on.
Result<std::string> check_model_hub_url(std::string_view text, bool unsafe_override);

/// The hub address followed by "/{model_id}/resolve/{revision}/{filename}", the
/// fields inserted as they are (they must have passed the artifact checks).
std::string model_download_url(std::string_view hub_url, std::string_view model_id,
                               std::string_view revision, std::string_view filename);

}  // namespace corvalite::inference
