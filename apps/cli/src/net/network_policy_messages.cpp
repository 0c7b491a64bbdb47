/*
 * Builds the network policy's error texts with fmt, placing the caller's label first so that one
 * wording serves both the API URL and the Results URL checks. Only the allowlist and https
 * refusals, which the unsafe-network override can lift, name the environment variable that lifts
 * them.
 */
#include "net/network_policy_messages.hpp"

#include <fmt/format.h>

namespace corvalite::net::policy_messages {

std::string url_empty(std::string_view label) { return fmt::format("{} is empty", label); }

std::string url_not_valid(std::string_view label, std::string_view fault) {
    return fmt::format("{} is not a valid URL: {}", label, fault);
}

std::string url_scheme_not_http(std::string_view label, std::string_view scheme) {
    return fmt::format("{} must use http or https, got {}", label, scheme);
}

std::string url_has_credentials(std::string_view label) {
    return fmt::format("{} must not include embedded credentials", label);
}

std::string url_has_fragment(std::string_view label) { return fmt::format("{} must not include a fragment", label); }

std::string url_missing_host(std::string_view label) { return fmt::format("{} is missing a host", label); }

// The host is quoted, so an empty host or one with spaces still shows in the message.
std::string url_host_not_allowlisted(std::string_view label, std::string_view host) {
    return fmt::format(
        "{} host '{}' is not in the trusted allowlist (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)", label, host);
}

std::string url_needs_https(std::string_view label) {
    return fmt::format("{} must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)",
                       label);
}

}  // namespace corvalite::net::policy_messages
