#pragma once
// JSON on the wire: the text of a request body, and an answer body read as JSON or as
// text.

#include <string>

#include <nlohmann/json.hpp>

#include "common/error.hpp"
#include "net/http_client.hpp"

namespace corvalite::results_service {

/// Compact text of a request document, as the program's one JSON writer prints it: keys
/// in byte order (nlohmann::json sorts them), floats in their shortest form, invalid
/// UTF-8 written as U+FFFD, a non-finite float as null.
std::string json_body_text(const nlohmann::json& document);

/// The answer body as one JSON value. The error's message is the client's text: the
/// body's read failure, or "error decoding response body: <decoder's description>".
/// A repeated key keeps its last value. An integer without a minus sign reads as
/// unsigned, one with a minus sign (-0 too) as signed, and a number with a fraction or
/// an exponent (3.0, 1e2) or beyond the 64-bit range as a float.
Result<nlohmann::json> decode_json_answer(const net::HttpResponse& response);

/// The body of a failed answer as text for a message (ill-formed UTF-8 as U+FFFD), or
/// "Unknown error" when it could not be read.
std::string answer_text_or_unknown(const net::HttpResponse& response);

}  // namespace corvalite::results_service
