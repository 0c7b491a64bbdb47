#pragma once
// The texts of the network policy, each in one place. Every message begins with the
// label of the checked address.

#include <string>
#include <string_view>

namespace corvalite::net::policy_messages {

/// Label of a results-service base address (`--api-url`, the base address settings).
inline constexpr std::string_view kApiUrlLabel = "API URL";
/// Label of a results-page link returned by the service.
inline constexpr std::string_view kResultsUrlLabel = "Results URL";

std::string url_empty(std::string_view label);
/// `fault` is the URL parser's description of what is malformed.
std::string url_not_valid(std::string_view label, std::string_view fault);
std::string url_scheme_not_http(std::string_view label, std::string_view scheme);
std::string url_has_credentials(std::string_view label);
std::string url_has_fragment(std::string_view label);
std::string url_missing_host(std::string_view label);
std::string url_host_not_allowlisted(std::string_view label, std::string_view host);
std::string url_needs_https(std::string_view label);

inline constexpr std::string_view kResultsUrlNotResults = "Results URL must point to /results";
inline constexpr std::string_view kApiUrlHasQuery = "API URL must not include a query string";
inline constexpr std::string_view kApiUrlNotApi = "API URL must point to /api";

}  // namespace corvalite::net::policy_messages
