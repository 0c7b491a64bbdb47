#pragma once
// The two environment facts every network check shares: which hosts count as
// local development hosts, and whether the unsafe-network override is on.

#include <optional>
#include <string_view>

namespace corvalite::net {

/// Name of the variable that relaxes the host and scheme rules for local testing.
inline constexpr std::string_view kAllowUnsafeNetworkVar = "CORVALITE_ALLOW_UNSAFE_NETWORK";

/// True for the local development hosts: "localhost", "127.0.0.1" and the IPv6
/// loopback ("[::1]" as a URL parser writes it, or "::1"). `host` is the host
/// text as the URL parser serialises it (domains lower-cased); compared exactly.
bool is_local_host(std::string_view host);

/// Whether a value of the override variable switches it on (nullopt: unset): the
/// value must be valid UTF-8 and, trimmed of white space and with ASCII letters
/// lower-cased, be exactly "1", "on", "yes" or "true".
bool unsafe_network_override_value(std::optional<std::string_view> value);

/// Reads the override variable now; never cached, so each check sees the current value.
bool unsafe_network_override_enabled();

}  // namespace corvalite::net
