#pragma once
// The URL parser's descriptions of a malformed address, each in one place; messages
// quote them after "is not a valid URL: ".

#include <string_view>

namespace corvalite::net::url_faults {

inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kInvalidInternationalDomainName = "invalid international domain name";
inline constexpr std::string_view kInvalidPort = "invalid port number";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
inline constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kRelativeToOpaqueBase = "relative URL against a base with an opaque path";
inline constexpr std::string_view kTooLong = "URLs more than 4 GB are not supported";

}  // namespace corvalite::net::url_faults
