#include "results_service/json_exchange.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/json_text.hpp"
#include "common/utf8.hpp"
#include "net/http_error_text.hpp"
#include "results_service/client_messages.hpp"

namespace corvalite::results_service {
namespace {

/// The decoder's description without its "[json.exception.parse_error.101] " tag.
std::string_view decoder_description(std::string_view what) {
    if (what.starts_with('[')) {
        if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return what;
}

/// Where the first NUL byte of a text stands, as the decoder counts: "line L, column C",
/// both from 1.
std::string position_of(std::string_view text, std::size_t at) {
    const auto before = text.substr(0, at);
    const auto line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto line_start = before.rfind('\n');
    const auto column = at - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string json_body_text(const nlohmann::json& document) { return compact_json_text(document); }

Result<nlohmann::json> decode_json_answer(const net::HttpResponse& response) {
    if (response.body_error) return Error(*response.body_error);
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(response.body);
    } catch (const nlohmann::json::exception& e) {
        return Error(net::body_error_text(decoder_description(e.what())));
    }
    // The decoder stops at a NUL byte as if the text ended there. Inside a text it refuses
    // the byte itself, so a NUL that gets this far follows a whole value: trailing bytes.
    if (const auto nul = response.body.find('\0'); nul != std::string::npos) {
        return Error(
            net::body_error_text("parse error at " + position_of(response.body, nul) +
                                 ": syntax error while parsing value - unexpected NUL byte; expected end of input"));
    }
    return value;
}

std::string answer_text_or_unknown(const net::HttpResponse& response) {
    if (response.body_error) return std::string(client_messages::kUnknownError);
    return utf8_lossy(response.body);
}

}  // namespace corvalite::results_service
