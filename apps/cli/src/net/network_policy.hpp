#pragma once
// Which addresses that did not come from the program's own defaults may be used: a
// results-service base address given by the user, and the results-page links that the
// service returns. Pure apart from reading the unsafe-network override, which is read
// on every check so that a test or a shell can switch it at any time.

#include <string>
#include <string_view>

#include "common/error.hpp"
#include "net/network_allowlists.hpp"
#include "net/url/parsed_url.hpp"

namespace corvalite::net {

/// Trims Unicode white space and parses the text as an absolute URL that must be http
/// or https, without a user name or password and without a fragment (even a lone "#").
/// Errors name the address by `label`.
Result<ParsedUrl> parse_checked_url(std::string_view text, std::string_view label);

/// What parse_checked_url asks of the address it parsed, for an address parsed another
/// way (relative to a base): http or https, no user name or password, no fragment.
Status check_url_form(const ParsedUrl& url, std::string_view label);

/// Local hosts (localhost, 127.0.0.1, [::1]) pass with any scheme and port; otherwise an
/// https address must name an allowlisted host, and a plain-http one is refused, unless
/// CORVALITE_ALLOW_UNSAFE_NETWORK is on. The port is never examined.
Status check_network_policy(const ParsedUrl& url, const HostAllowlist& allowlist, std::string_view label);

/// The same rule for an address whose https host may be any (the model hub, which the
/// user chooses): local hosts pass, https passes, plain http only with the override.
Status check_transport_policy(const ParsedUrl& url, std::string_view label);

/// The URL's text without its fragment and without any "/" at the very end
/// ("https://h/" gives "https://h"; a query stays, only the end of the whole text goes).
std::string url_text_without_trailing_slash(const ParsedUrl& url);

/// A results-page link: passes the policy on the results allowlist and its path is
/// "/results" or below it. Returns the normalised address.
Result<std::string> validate_results_url(std::string_view text, const NetworkAllowlists& allowlists);

/// A results-service base address: passes the policy on the API allowlist, has no query
/// (even a lone "?"), and its path is "/api" or below it (trailing slashes ignored).
/// Returns the normalised base address, without trailing slashes.
Result<std::string> validate_api_url(std::string_view text, const NetworkAllowlists& allowlists);

}  // namespace corvalite::net
