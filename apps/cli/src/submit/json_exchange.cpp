/*
 * Serialises request documents compactly and reads JSON answers from HTTP responses. A body read
 * error takes precedence over parsing, and a parse failure is reported with the decoder's message
 * stripped of its bracketed tag.
 */
#include "submit/json_exchange.hpp"

#include <string_view>

#include "common/json_text.hpp"
#include "common/utf8.hpp"
#include "submit/client_messages.hpp"
#include "submit/http_error_text.hpp"

namespace corvalite::submit {
namespace {

/// The decoder's description without its "[json.exception.parse_error.101] " tag.
std::string_view decoder_description(std::string_view what) {
    // Only a leading "[...] " prefix is cut, so a text without that shape is returned whole.
    if (what.starts_with('[')) {
        if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return what;
}

}  // namespace

std::string json_body_text(const nlohmann::json& document) { return compact_json_text(document); }

Result<nlohmann::json> decode_json_answer(const HttpResponse& response) {
    if (response.body_error) return Error(*response.body_error);
    try {
        return nlohmann::json::parse(response.body);
    } catch (const nlohmann::json::exception& e) {
        return Error(body_error_text(decoder_description(e.what())));
    }
}

std::string answer_text_or_unknown(const HttpResponse& response) {
    // A body that could not be read gives the generic unknown-error text instead of its partial
    // bytes.
    if (response.body_error) return std::string(client_messages::kUnknownError);
    return utf8_lossy(response.body);
}

}  // namespace corvalite::submit
