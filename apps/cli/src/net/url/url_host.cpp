#include "net/url/url_host.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "net/url/domain_to_ascii.hpp"
#include "net/url/ip_address.hpp"
#include "net/url/percent_encode.hpp"
#include "net/url/url_faults.hpp"

namespace corvalite::net {
namespace {

bool is_forbidden_host_byte(unsigned char b) {
    switch (b) {
        case 0x00:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|': return true;
        default: return false;
    }
}

bool is_forbidden_domain_byte(unsigned char b) {
    return is_forbidden_host_byte(b) || b < 0x20 || b == '%' || b == 0x7F;
}

bool has_forbidden_domain_byte(std::string_view domain) {
    return std::any_of(domain.begin(), domain.end(),
                       [](char c) { return is_forbidden_domain_byte(static_cast<unsigned char>(c)); });
}

Error fault(std::string_view description) { return Error(std::string(description)); }

Result<std::string> parse_bracketed_ipv6(std::string_view input) {
    if (input.size() < 2 || input.back() != ']') return fault(url_faults::kInvalidIpv6);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fault(url_faults::kInvalidIpv6);
    return fmt::format("[{}]", serialize_ipv6(*address));
}

Result<std::string> parse_opaque_host(std::string_view input) {
    if (std::any_of(input.begin(), input.end(), [](char c) { return is_forbidden_host_byte(c); })) {
        return fault(url_faults::kInvalidDomainCharacter);
    }
    std::string out;
    for (char c : input) append_percent_encoded(out, static_cast<unsigned char>(c), PercentEncodeSet::C0Control);
    return out;
}

}  // namespace

Result<std::string> parse_url_host(std::string_view input, bool opaque) {
    if (!input.empty() && input.front() == '[') return parse_bracketed_ipv6(input);
    if (opaque) return parse_opaque_host(input);

    // The mapping keeps ASCII characters as they are (letters aside, which are not
    // forbidden), so a forbidden one in the input is refused before the mapping: libidn2
    // would refuse some of them with a fault of its own.
    const std::string domain = percent_decode(input);
    if (has_forbidden_domain_byte(domain)) return fault(url_faults::kInvalidDomainCharacter);
    const std::optional<std::string> ascii = domain_to_ascii(utf8_lossy(domain));
    if (!ascii) return fault(url_faults::kInvalidInternationalDomainName);
    // Full-width forms map to ASCII ones ("＜" to "<"), so the ASCII form is checked too.
    if (has_forbidden_domain_byte(*ascii)) return fault(url_faults::kInvalidDomainCharacter);
    if (ends_in_ipv4_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) return fault(url_faults::kInvalidIpv4);
        return serialize_ipv4(*address);
    }
    return *ascii;
}

}  // namespace corvalite::net
