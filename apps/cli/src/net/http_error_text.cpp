/*
 * Formats the HTTP client's three failure texts with fmt, each a fixed phrase with its argument
 * inserted as given and without escaping.
 */
#include "net/http_error_text.hpp"

#include <fmt/format.h>

namespace corvalite::net {

std::string request_error_text(std::string_view url, std::string_view cause) {
    return fmt::format("error sending request for url ({}): {}", url, cause);
}

std::string body_error_text(std::string_view cause) { return fmt::format("error decoding response body: {}", cause); }

std::string answer_too_large_text(std::size_t limit) { return fmt::format("answer larger than {} bytes", limit); }

}  // namespace corvalite::net
