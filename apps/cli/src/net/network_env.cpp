/*
 * Answers two questions for the network checks: whether a host text is a loopback name, and
 * whether the unsafe-network variable holds an on value.
 */
#include "net/network_env.hpp"

#include <cstdlib>
#include <string>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace corvalite::net {

bool is_local_host(std::string_view host) {
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]" || host == "::1";
}

bool unsafe_network_override_value(std::optional<std::string_view> value) {
    // Invalid UTF-8 counts as off rather than being repaired, so " ON " passes but a value with a
    // stray byte does not.
    if (!value || !is_valid_utf8(*value)) return false;
    const std::string v = ascii_lower(trim_unicode_white_space(*value));
    return v == "1" || v == "on" || v == "yes" || v == "true";
}

bool unsafe_network_override_enabled() {
    const char* raw = std::getenv(std::string(kAllowUnsafeNetworkVar).c_str());
    return unsafe_network_override_value(raw ? std::optional<std::string_view>(raw) : std::nullopt);
}

}  // namespace corvalite::net
