#pragma once
// The ASCII form of a domain name, as browsers compute it before a host is used:
// international labels mapped and converted to Punycode ("xn--"), Punycode labels checked.

#include <optional>
#include <string>
#include <string_view>

namespace corvalite::net {

/// The domain in ASCII. Labels end at "." and at the ideographic and full-width full
/// stops (U+3002, U+FF0E, U+FF61). A plain ASCII label that does not begin with "xn--"
/// (in any case) is only lower-cased; every other label is mapped, checked and
/// converted by libidn2's UTS #46 processing (see domain_to_ascii.cpp for the ways it
/// is stricter than a browser). Nullopt when a label is refused, or when the whole
/// result is empty (a name made only of ignored characters). `domain` is UTF-8.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace corvalite::net
