#pragma once
// The hosts that the network policy trusts over https, derived from the results
// service's two base addresses so that they cannot drift apart from them.

#include <array>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::net {

/// Two host names, compared byte for byte with a parsed URL's host.
using HostAllowlist = std::array<std::string, 2>;

/// The two allowlists of the network policy.
struct NetworkAllowlists {
    /// For base addresses: the hosts of the primary and of the backup base address.
    HostAllowlist api_hosts;
    /// For results-page links: the results-site host (the backup base's host) and its
    /// "www." form.
    HostAllowlist results_hosts;

    friend bool operator==(const NetworkAllowlists&, const NetworkAllowlists&) = default;
};

/// The allowlists for these two base addresses; an error (with the policy's message
/// under the "API URL" label) when either is not an http or https URL with a host.
Result<NetworkAllowlists> network_allowlists_from_bases(std::string_view primary_api_base,
                                                        std::string_view backup_api_base);

}  // namespace corvalite::net
