/*
 * Formats the two transport error texts: a failed request, naming its URL and cause, and a
 * response body that could not be decoded.
 */
#include "submit/http_error_text.hpp"

#include <fmt/format.h>

namespace corvalite::submit {

std::string request_error_text(std::string_view url, std::string_view cause) {
    return fmt::format("error sending request for url ({}): {}", url, cause);
}

std::string body_error_text(std::string_view cause) { return fmt::format("error decoding response body: {}", cause); }

}  // namespace corvalite::submit
