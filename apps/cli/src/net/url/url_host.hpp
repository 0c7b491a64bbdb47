#pragma once
// The host of a web address, as a browser reads and writes it.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::net {

/// Parses the host part of an address into its serialised form: "[...]" for IPv6
/// (compressed), dotted decimal for IPv4 in any of its forms (also when written with
/// full-width digits), otherwise the domain percent-decoded and in its ASCII form:
/// lower case, international labels in Punycode ("bücher" is "xn--bcher-kva"). An
/// opaque host (schemes other than the special ones) is kept as written, C0 controls
/// and non-ASCII bytes escaped. The error carries the parser's fault text.
Result<std::string> parse_url_host(std::string_view input, bool opaque);

}  // namespace corvalite::net
