#pragma once
// HTTP status codes as messages show them: the number, a blank and the reason phrase.

#include <string>
#include <string_view>

namespace corvalite::net {

/// The standard reason phrase of a status code; empty when the code has none.
std::string_view http_reason_phrase(long code);

/// "404 Not Found"; "<number> <unknown status code>" when the code has no phrase.
std::string http_status_text(long code);

}  // namespace corvalite::net
