#pragma once
// The HTTP client's own descriptions of a failed request, which the client's messages
// carry as their detail: the kind of failure, the address when it is known, and the
// underlying cause.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvalite::net {

/// The request could not be sent or no answer arrived:
/// "error sending request for url (<url>): <cause>".
std::string request_error_text(std::string_view url, std::string_view cause);

/// The answer body could not be read to its end or is not the JSON expected:
/// "error decoding response body: <cause>".
std::string body_error_text(std::string_view cause);

/// The cause of a body error when the answer is larger than the client reads:
/// "answer larger than <limit> bytes".
std::string answer_too_large_text(std::size_t limit);

/// The cause of a failed request when the server switches protocols, which no request
/// of the program asks for.
inline constexpr std::string_view kUnaskedProtocolSwitchText =
    "the server switched protocols unasked (101 Switching Protocols)";

/// The cause of a failed request when body bytes come before the head of a final answer.
inline constexpr std::string_view kBodyBeforeHeadText = "body bytes before the head of a final answer";

}  // namespace corvalite::net
