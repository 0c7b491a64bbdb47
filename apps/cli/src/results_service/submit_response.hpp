#pragma once
// The answer to a submission, tested in a fixed order and read into one record.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/error.hpp"
#include "net/http_client.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/submit_flavour.hpp"

namespace corvalite::results_service {

/// One leaderboard position, stored as received (a position above the total included).
struct RankPosition {
    std::uint32_t position = 0;
    std::uint32_t total = 0;

    friend bool operator==(const RankPosition&, const RankPosition&) = default;
};

/// An accepted submission answer; each field's JSON key is its name. Texts are kept as
/// received (whoever prints them makes them safe for the console).
struct SubmitResponse {
    bool success = true;  ///< always true: an answer whose `success` is not true is refused
    std::string submission_id;
    std::optional<double> percentile;
    std::optional<RankPosition> global_rank;
    std::optional<RankPosition> rank_global;
    std::optional<RankPosition> rank_class;
    std::optional<RankPosition> rank_country;
    std::optional<std::string> view_url;   ///< passed the results-URL check, normalised
    std::optional<std::string> share_url;  ///< passed the results-URL check, normalised
    std::optional<std::string> validation_status;
    std::optional<std::string> validation_reason;
    std::optional<bool> is_leaderboard_eligible;
    std::optional<std::string> benchmark_type;
    std::optional<std::string> power_tier;
    std::optional<std::string> season_id;
    std::optional<std::uint32_t> score_window_days;
    std::optional<std::string> run_quality_status;
    std::optional<std::string> run_quality_reason;

    friend bool operator==(const SubmitResponse&, const SubmitResponse&) = default;
};

/// A rank object (`value` null when the key is missing): `position` and `total` must each
/// be a JSON integer written without a minus sign (-0 is refused) or a "+digits" text,
/// within 64 bits; each is kept as its
/// low 32 bits. None when either is missing or refused, or the value is no object.
std::optional<RankPosition> read_rank(const nlohmann::json* value);

/// A results-page link of an answer object (`key` is "view_url" or "share_url"): none when
/// the member is missing, not a text or blank; else the trimmed text checked by the network
/// policy and normalised, or "Unsafe <key> returned by API: <refusal>".
Result<std::optional<std::string>> read_result_link(const nlohmann::json& answer, const char* key,
                                                    const net::NetworkAllowlists& allowlists);

/// Reads the outcome of a submission POST: not sent, a status outside 200 to 299, a body
/// that is not JSON, `success` not the literal true, no text `submission_id`, or a
/// `view_url`/`share_url` that the network policy refuses each give the flavour's
/// message; missing or badly typed optional keys give none.
Result<SubmitResponse> parse_submit_response(const net::HttpOutcome& outcome, SubmitFlavour flavour,
                                             const net::NetworkAllowlists& allowlists);

}  // namespace corvalite::results_service
