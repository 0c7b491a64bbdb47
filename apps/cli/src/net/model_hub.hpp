#pragma once
// Where the model file is downloaded from: the check of a hub address (the setting, and
// every address a download is redirected to) and the download address of one artifact.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::net {

/// The label that names a hub address in the policy's messages.
inline constexpr std::string_view kModelHubUrlLabel = "Model hub URL";

/// Checks a hub address with the URL parser and the network policy of every address the
/// program is given, the hub's host being free: an http or https URL with a host,
/// without credentials or a fragment; plain http only for a local host or with the
/// unsafe-network override on. Returns the normalised address without trailing slashes.
Result<std::string> validate_model_hub_url(std::string_view text);

/// The same check for an address a download is redirected to. Returns the address as
/// the parser serialises it, so that the request goes to exactly the host that was
/// checked, whatever another URL reader would make of the original text.
Result<std::string> validate_model_hub_redirect(std::string_view text);

/// The hub address followed by "/{model_id}/resolve/{revision}/{filename}", the
/// fields inserted as they are (they must have passed the artifact checks).
std::string model_download_url(std::string_view hub_url, std::string_view model_id,
                               std::string_view revision, std::string_view filename);

}  // namespace corvalite::net
