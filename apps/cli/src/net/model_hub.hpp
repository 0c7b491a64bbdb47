#pragma once
// Where the model file is downloaded from: the check of a hub address (the setting, and
// every address a download is redirected to) and the download address of one artifact.

#include <optional>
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

/// Where a download that the hub redirected goes next, or why it goes nowhere.
struct HubHop {
    /// The Location resolved against the address that answered, as the URL parser
    /// serialises it; none when it resolves to no address.
    std::optional<std::string> address;
    /// Why the hub rule refuses `address` (the rule's message); none when it may be followed.
    std::optional<std::string> refusal;

    friend bool operator==(const HubHop&, const HubHop&) = default;
};

/// Resolves a redirect's Location against the address that answered (`from`), as a
/// browser resolves it, and checks what it read by the rule of the hub setting: one URL
/// reader decides both where the hop goes and whether it may, so the request goes to
/// exactly the host that was checked, whatever another reader would make of the text.
HubHop next_hub_hop(std::string_view from, std::string_view location);

/// The hub address followed by "/{model_id}/resolve/{revision}/{filename}", the
/// fields inserted as they are (they must have passed the artifact checks).
std::string model_download_url(std::string_view hub_url, std::string_view model_id, std::string_view revision,
                               std::string_view filename);

}  // namespace corvalite::net
