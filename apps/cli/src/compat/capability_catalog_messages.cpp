/*
 * Formats the catalogue error texts with fmt, each as a fixed prefix followed by the given reason
 * or status.
 */
#include "compat/capability_catalog_messages.hpp"

#include <fmt/format.h>

#include "net/http_status.hpp"

namespace corvalite::catalog_messages {

std::string failed_to_fetch(std::string_view reason) {
    return fmt::format("Failed to fetch capability catalog: {}", reason);
}

std::string catalog_returned(long status) {
    // The status text comes from net::http_status_text rather than the bare number.
    return fmt::format("Capability catalog returned {}", net::http_status_text(status));
}

std::string failed_to_parse(std::string_view reason) {
    return fmt::format("Failed to parse capability catalog response: {}", reason);
}

std::string invalid_payload(std::string_view reason) {
    return fmt::format("Invalid capability catalog payload: {}", reason);
}

}  // namespace corvalite::catalog_messages
