#pragma once
// The IP address forms that web addresses accept and the way they are written back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvalite::net {

/// True when a host's last dot-separated label (a trailing empty label aside) is a
/// number, which makes the whole host an IPv4 address that must parse ("127.1",
/// "0x7f.1", "1.2.3.4.").
bool ends_in_ipv4_number(std::string_view host);

/// An IPv4 address in any of the browser forms: one to four parts, each decimal, octal
/// (leading 0) or hex (0x), the last part filling the remaining bytes ("127.1" is
/// 127.0.0.1). Nullopt when it is not one.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);

/// Dotted decimal: "127.0.0.1".
std::string serialize_ipv4(std::uint32_t address);

/// An IPv6 address without its brackets ("::1", "::ffff:1.2.3.4"); nullopt when malformed.
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view text);

/// The compressed form without brackets: lower-case hex, the first longest run of two or
/// more zero pieces written as "::".
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address);

}  // namespace corvalite::net
