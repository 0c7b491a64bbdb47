/*
 * Turns the HTTP outcome of a submission POST into a SubmitResponse, or into an error message
 * chosen by flavour. parse_submit_response tests the transport, the status, JSON decoding, the
 * success flag and the submission id in that order, and it stops at the first failure. It then
 * fills the optional fields through small readers, which give none for a missing or badly typed
 * member. After those tests, only the two result links can still fail the whole answer, through
 * read_result_link and the network allowlists.
 */
#include "results_service/submit_response.hpp"

#include <string_view>

#include "common/utf8.hpp"
#include "net/network_policy.hpp"
#include "results_service/answer_numbers.hpp"
#include "results_service/client_messages.hpp"
#include "results_service/json_exchange.hpp"

namespace corvalite::results_service {
namespace {

namespace msg = client_messages;
using nlohmann::json;

/// The member, or null when the key is missing.
const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// A non-negative JSON integer, or a "+digits" text.
std::optional<std::uint64_t> unsigned_value(const json* value) {
    // A member that is missing, a float, a boolean or a negative integer, which the decoder does
    // not store as unsigned, all give none here.
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_string()) return parse_unsigned_decimal(value->get_ref<const std::string&>());
    return std::nullopt;
}

// This truncates rather than saturates: 4294967297 (2^32 + 1) becomes 1.
std::optional<std::uint32_t> low_32_bits(std::optional<std::uint64_t> value) {
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::string> text_value(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> flag_value(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<double> percentile_value(const json* value, SubmitFlavour flavour) {
    if (!value) return std::nullopt;
    // A numeric percentile is taken for either flavour, but a text percentile is parsed only for
    // plain answers, so a verified answer with "87.5" gives none.
    if (value->is_number()) return value->get<double>();
    if (value->is_string() && flavour == SubmitFlavour::plain) {
        return parse_decimal_float(value->get_ref<const std::string&>());
    }
    return std::nullopt;
}

}  // namespace

Result<std::optional<std::string>> read_result_link(const json& answer, const char* key,
                                                    const net::NetworkAllowlists& allowlists) {
    const auto text = text_value(answer, key);
    // A missing or non-text member becomes an empty view, so it returns no link, the same as an
    // all-blank text; only a non-blank text reaches the URL check.
    const std::string_view trimmed = text ? trim_unicode_white_space(*text) : std::string_view();
    if (trimmed.empty()) return std::optional<std::string>();
    auto checked = net::validate_results_url(trimmed, allowlists);
    if (!checked) return Error(msg::unsafe_link(key, checked.error().message()));
    return std::optional<std::string>(std::move(checked).value());
}

std::optional<RankPosition> read_rank(const json* value) {
    if (!value || !value->is_object()) return std::nullopt;
    const auto position = unsigned_value(member(*value, "position"));
    if (!position) return std::nullopt;
    const auto total = unsigned_value(member(*value, "total"));
    if (!total) return std::nullopt;
    // Both values are cast to 32 bits without a range check, so 4294967296 is kept as 0.
    return RankPosition{static_cast<std::uint32_t>(*position), static_cast<std::uint32_t>(*total)};
}

Result<SubmitResponse> parse_submit_response(const net::HttpOutcome& outcome, SubmitFlavour flavour,
                                             const net::NetworkAllowlists& allowlists) {
    // The order of these tests decides which message a caller sees: transport failure first, then
    // the HTTP status with the body text, then a body that is not JSON.
    if (!outcome) return Error(msg::submit_not_sent(flavour, outcome.error().message()));
    if (!outcome->success()) {
        return Error(msg::submit_status(flavour, outcome->status, answer_text_or_unknown(*outcome)));
    }
    const auto decoded = decode_json_answer(*outcome);
    if (!decoded) return Error(msg::submit_not_parsed(flavour, decoded.error().message()));
    const json& a = *decoded;

    // An answer that is not an object, or whose success is missing, non-boolean or false, is
    // refused, and the server's error text is used only when it is a string.
    if (!a.is_object() || !flag_value(a, "success").value_or(false)) {
        const auto reason = a.is_object() ? text_value(a, "error") : std::nullopt;
        return Error(msg::submission_failed(flavour, reason ? *reason : msg::unknown_submission_error(flavour)));
    }
    const auto submission_id = text_value(a, "submission_id");
    if (!submission_id) return Error(std::string(msg::missing_submission_id(flavour)));

    SubmitResponse r;
    r.submission_id = *submission_id;
    r.percentile = percentile_value(member(a, "percentile"), flavour);
    r.global_rank = read_rank(member(a, "global_rank"));
    r.rank_global = read_rank(member(a, "rank_global"));
    r.rank_class = read_rank(member(a, "rank_class"));
    r.rank_country = read_rank(member(a, "rank_country"));
    auto view_url = read_result_link(a, "view_url", allowlists);
    // The first refused link ends the parse, so share_url is never checked when view_url fails.
    if (!view_url) return view_url.error();
    r.view_url = std::move(view_url).value();
    auto share_url = read_result_link(a, "share_url", allowlists);
    if (!share_url) return share_url.error();
    r.share_url = std::move(share_url).value();
    r.validation_status = text_value(a, "validation_status");
    r.validation_reason = text_value(a, "validation_reason");
    r.is_leaderboard_eligible = flag_value(a, "is_leaderboard_eligible");
    // is_ladder_eligible is read only when is_leaderboard_eligible is missing or not a boolean.
    if (!r.is_leaderboard_eligible) r.is_leaderboard_eligible = flag_value(a, "is_ladder_eligible");
    r.benchmark_type = text_value(a, "benchmark_type");
    r.power_tier = text_value(a, "power_tier");
    r.season_id = text_value(a, "season_id");
    r.score_window_days = low_32_bits(unsigned_value(member(a, "score_window_days")));
    r.run_quality_status = text_value(a, "run_quality_status");
    r.run_quality_reason = text_value(a, "run_quality_reason");
    return r;
}

}  // namespace corvalite::results_service
