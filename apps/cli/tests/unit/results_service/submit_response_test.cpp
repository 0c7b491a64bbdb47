/*
 * Checks parse_submit_response, which turns the HTTP outcome of a plain or verified result
 * submission into a SubmitResponse or an error message, checking returned result links against
 * allowlists built from two API bases. One table drives most cases: each names the flavour, the
 * outcome and either the expected refusal text or the exact set of fields that must be set, and
 * fields_of reduces an accepted response to that set. Separate tests cover percentile texts that
 * read as infinite or NaN, and read_rank on its own.
 */
#include "results_service/submit_response.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "net/network_allowlists.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;
// Short names for the two flavours; verified changes the wording of messages and, for percentile,
// accepts only JSON numbers.
constexpr auto kPlain = SubmitFlavour::plain;
constexpr auto kVerified = SubmitFlavour::verified;

// answer, unsent and cut_short build the three outcome shapes: a full response, a request that got
// none, and a body that broke off.
net::HttpOutcome answer(long status, std::string body) {
    return net::HttpResponse{status, std::move(body), std::nullopt};
}
net::HttpOutcome unsent(std::string client_text) { return Error(std::move(client_text)); }
net::HttpOutcome cut_short(long status, std::string body_error) {
    return net::HttpResponse{status, "{\"succ", std::move(body_error)};
}

/// The fields of an accepted answer that are set, as JSON (ranks as [position, total]),
/// so that a case states exactly what it expects to be present.
json fields_of(const SubmitResponse& r) {
    // Starts with submission_id, present in every accepted answer, then adds each optional field
    // only when it holds a value, so an absent field and a wrong value both show in the
    // comparison.
    json j = {{"submission_id", r.submission_id}};
    const auto put = [&](const char* key, const auto& value) {
        if (value) j[key] = *value;
    };
    // A rank becomes a two-element array, so [7, 120] reads as position 7 of 120.
    const auto put_rank = [&](const char* key, const std::optional<RankPosition>& rank) {
        if (rank) j[key] = {rank->position, rank->total};
    };
    put("percentile", r.percentile);
    put_rank("global_rank", r.global_rank);
    put_rank("rank_global", r.rank_global);
    put_rank("rank_class", r.rank_class);
    put_rank("rank_country", r.rank_country);
    put("view_url", r.view_url);
    put("share_url", r.share_url);
    put("validation_status", r.validation_status);
    put("validation_reason", r.validation_reason);
    put("is_leaderboard_eligible", r.is_leaderboard_eligible);
    put("benchmark_type", r.benchmark_type);
    put("power_tier", r.power_tier);
    put("season_id", r.season_id);
    put("score_window_days", r.score_window_days);
    put("run_quality_status", r.run_quality_status);
    put("run_quality_reason", r.run_quality_reason);
    return j;
}

/// An accepted answer whose other members are `extra`.
std::string accepted_with(const std::string& extra) {
    // An empty extra adds no comma, so the text stays valid JSON.
    return R"({"success":true,"submission_id":"s-1")" + (extra.empty() ? "" : "," + extra) + "}";
}

// Expected fields for an accepted answer: the given object plus submission_id "s-1" from
// accepted_with.
json id_and(json more) {
    more["submission_id"] = "s-1";
    return more;
}

// One table row; whether expected is a text or an object decides if the loop looks for a refusal
// or an accepted response.
struct AnswerCase {
    const char* what;
    SubmitFlavour flavour;
    net::HttpOutcome outcome;
    json expected;  // an object: the fields that are set; a text: the refusal's message
};

// The refusal for a link whose host is outside the allowlists built below; it names the variable
// the test clears first.
const std::string kNotAllowlisted =
    "Results URL host 'evil.example' is not in the trusted allowlist (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to "
    "override)";

// success must be the JSON literal true: a text "true", the number 1, a missing member or an array
// all refuse, with the error member used unchanged when it is a text and a generic message
// otherwise. With a repeated key the last one counts, as the two repeated-key cases show in both
// directions.
TEST(SubmitResponse, ReadsEveryAnswerByItsRules) {
    // Clears the override named in kNotAllowlisted, so the host checks below run as the expected
    // messages assume.
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    const auto allowlists =
        net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
    // Stops the test here if no allowlists came back, since the loop dereferences them.
    ASSERT_TRUE(allowlists.ok());

    // Check order: a transport error first; then any status outside 2xx, 302 and 599 included,
    // reported with its reason phrase and the raw body, which is not decoded even when it is JSON;
    // then a broken or unparsable body. An accepted answer needs submission_id as a text, though
    // an empty one passes.
    const AnswerCase cases[] = {
        // The order of the first checks.
        {"not sent", kPlain, unsent("error sending request for url (u): refused"),
         "Failed to connect to API: error sending request for url (u): refused"},
        {"not sent, verified", kVerified, unsent("error sending request for url (u): refused"),
         "Failed to connect to verified submit API: error sending request for url (u): refused"},
        {"503 with text, not decoded", kPlain, answer(503, "down for maintenance\n"),
         "API error (503 Service Unavailable): down for maintenance\n"},
        {"503 with JSON claiming success", kVerified, answer(503, R"({"success":true,"submission_id":"x"})"),
         R"(Verified submit API error (503 Service Unavailable): {"success":true,"submission_id":"x"})"},
        {"599", kPlain, answer(599, "odd"), "API error (599 <unknown status code>): odd"},
        {"302 is a failure", kPlain, answer(302, ""), "API error (302 Found): "},
        {"failure whose body broke off", kPlain, cut_short(500, "error decoding response body: timed out"),
         "API error (500 Internal Server Error): Unknown error"},
        {"success whose body broke off", kVerified, cut_short(200, "error decoding response body: timed out"),
         "Failed to parse verified submit response: error decoding response body: timed out"},
        {"empty body", kPlain, answer(200, ""),
         "Failed to parse response: error decoding response body: parse error at line 1, column 1: syntax error "
         "while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"trailing text", kPlain, answer(200, R"({"success":true,"submission_id":"a"} x)"),
         "Failed to parse response: error decoding response body: parse error at line 1, column 38: syntax error "
         "while parsing value - invalid literal; last read: '\"a\"} x'; expected end of input"},

        // success must be the literal true.
        {"success as text", kPlain, answer(200, R"({"success":"true","submission_id":"a"})"),
         "Submission failed: Unknown error"},
        {"error text used unchanged", kPlain, answer(200, R"({"success":"true","error":" quota\u0007 "})"),
         "Submission failed:  quota\a "},
        {"error as number", kPlain, answer(200, R"({"success":false,"error":42})"), "Submission failed: Unknown error"},
        {"success as 1, verified", kVerified, answer(200, R"({"success":1,"submission_id":"a"})"),
         "Verified submission failed: Unknown verified submission error"},
        {"success missing, verified error", kVerified, answer(200, R"({"error":"expired session"})"),
         "Verified submission failed: expired session"},
        {"array", kPlain, answer(200, R"([{"success":true,"submission_id":"a"}])"), "Submission failed: Unknown error"},
        {"array, verified", kVerified, answer(200, "[]"),
         "Verified submission failed: Unknown verified submission error"},
        {"repeated key keeps the last", kPlain, answer(200, R"({"success":true,"success":false,"submission_id":"a"})"),
         "Submission failed: Unknown error"},
        {"repeated key keeps the last, accepted", kPlain,
         answer(200, R"({"success":false,"success":true,"submission_id":"a"})"), json{{"submission_id", "a"}}},

        // submission_id.
        {"empty id, nothing else", kPlain, answer(201, R"({"success":true,"submission_id":""})"),
         json{{"submission_id", ""}}},
        {"id missing", kPlain, answer(200, R"({"success":true})"), "Missing submission_id in response"},
        {"id a number, verified", kVerified, answer(200, R"({"success":true,"submission_id":5})"),
         "Missing submission_id in verified response"},

        // percentile.
        {"percentile text, plain", kPlain, answer(200, accepted_with(R"("percentile":"87.5")")),
         id_and({{"percentile", 87.5}})},
        {"percentile text, verified", kVerified, answer(200, accepted_with(R"("percentile":"87.5")")), id_and({})},
        {"percentile integer", kVerified, answer(200, accepted_with(R"("percentile":90)")),
         id_and({{"percentile", 90.0}})},
        {"percentile negative exponent", kPlain, answer(200, accepted_with(R"("percentile":-2.5e-1)")),
         id_and({{"percentile", -0.25}})},
        {"percentile text with blank", kPlain, answer(200, accepted_with(R"("percentile":" 87.5")")), id_and({})},
        {"percentile text exponent", kPlain, answer(200, accepted_with(R"("percentile":"+1E2")")),
         id_and({{"percentile", 100.0}})},
        {"percentile true", kPlain, answer(200, accepted_with(R"("percentile":true)")), id_and({})},

        // ranks.
        {"ranks as texts and integers", kPlain,
         answer(200, accepted_with(R"("global_rank":{"position":"+7","total":"120"},)"
                                   R"("rank_global":{"position":3,"total":2},)"
                                   R"("rank_class":{"total":9,"position":"0"},)"
                                   R"("rank_country":{"position":4294967297,"total":"4294967296"})")),
         id_and(
             {{"global_rank", {7, 120}}, {"rank_global", {3, 2}}, {"rank_class", {0, 9}}, {"rank_country", {1, 0}}})},
        {"ranks refused", kPlain,
         answer(200, accepted_with(R"("global_rank":{"position":7},)"
                                   R"("rank_global":{"position":-1,"total":5},)"
                                   R"("rank_class":{"position":2.0,"total":5},)"
                                   R"("rank_country":{"position":" 2","total":5})")),
         id_and({})},
        {"ranks refused, more", kPlain,
         answer(200, accepted_with(R"("global_rank":{"position":"+","total":5},)"
                                   R"("rank_global":{"position":"18446744073709551616","total":5},)"
                                   R"("rank_class":{"position":-0,"total":5},)"
                                   R"("rank_country":[1,2])")),
         id_and({})},
        {"rank at the top of 64 bits", kPlain,
         answer(200,
                accepted_with(R"("global_rank":{"position":"18446744073709551615","total":18446744073709551615})")),
         id_and({{"global_rank", {4294967295u, 4294967295u}}})},

        // links.
        {"links trimmed and normalised", kVerified,
         answer(200, accepted_with(R"("view_url":" https://corvalite.invalid/results/abc/ ",)"
                                   R"("share_url":"https://WWW.corvalite.invalid/results/abc?s=1")")),
         id_and({{"view_url", "https://corvalite.invalid/results/abc"},
                 {"share_url", "https://www.corvalite.invalid/results/abc?s=1"}})},
        {"blank link is none, not checked", kPlain, answer(200, accepted_with(R"("view_url":" \t ","share_url":7)")),
         id_and({})},
        {"view_url off the allowlist", kPlain,
         answer(200, accepted_with(R"("view_url":"https://evil.example/results/x")")),
         "Unsafe view_url returned by API: " + kNotAllowlisted},
        {"both bad: view_url reported", kVerified,
         answer(200,
                accepted_with(
                    R"("share_url":"https://corvalite.invalid/other","view_url":"https://evil.example/results/x")")),
         "Unsafe view_url returned by API: " + kNotAllowlisted},
        {"share_url outside /results", kPlain,
         answer(200, accepted_with(R"("share_url":"https://corvalite.invalid/other")")),
         "Unsafe share_url returned by API: Results URL must point to /results"},
        {"link with credentials", kPlain,
         answer(200, accepted_with(R"("share_url":"https://u:p@corvalite.invalid/results/a")")),
         "Unsafe share_url returned by API: Results URL must not include embedded credentials"},

        // texts, flags and the score window.
        {"texts kept as sent", kPlain,
         answer(200, accepted_with(R"("validation_status":" accepted ","validation_reason":"",)"
                                   R"("benchmark_type":"canonical","power_tier":"\u001b[31mT1","season_id":"S1",)"
                                   R"("run_quality_status":"ok","run_quality_reason":null)")),
         id_and({{"validation_status", " accepted "},
                 {"validation_reason", ""},
                 {"benchmark_type", "canonical"},
                 {"power_tier", "\x1b[31mT1"},
                 {"season_id", "S1"},
                 {"run_quality_status", "ok"}})},
        {"ladder flag when the leaderboard one is no flag", kPlain,
         answer(200, accepted_with(R"("is_leaderboard_eligible":"yes","is_ladder_eligible":false)")),
         id_and({{"is_leaderboard_eligible", false}})},
        {"leaderboard flag first", kPlain,
         answer(200, accepted_with(R"("is_leaderboard_eligible":true,"is_ladder_eligible":false)")),
         id_and({{"is_leaderboard_eligible", true}})},
        {"score window as text", kPlain, answer(200, accepted_with(R"("score_window_days":"30")")),
         id_and({{"score_window_days", 30}})},
        {"score window low 32 bits", kPlain, answer(200, accepted_with(R"("score_window_days":4294967326)")),
         id_and({{"score_window_days", 30}})},
        {"score window fraction", kPlain, answer(200, accepted_with(R"("score_window_days":30.5)")), id_and({})},
        {"score window negative", kPlain, answer(200, accepted_with(R"("score_window_days":-1)")), id_and({})},
        {"score window text with blank", kPlain, answer(200, accepted_with(R"("score_window_days":"30 ")")),
         id_and({})},
    };

    // Percentile: plain answers take a number or a numeric text such as "+1E2", verified ones only
    // a number; a text with a leading blank or a boolean leaves it unset. Ranks need an object
    // with both position and total, each a non-negative integer or a digit text with optional plus
    // sign; larger values keep their low 32 bits (4294967297 becomes 1), a text past 64 bits, -0
    // or 2.0 is refused, and position may exceed total.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Other texts are kept byte for byte, blanks and control characters included, and null
        // leaves them unset. is_leaderboard_eligible falls back to is_ladder_eligible when it is
        // not a boolean. score_window_days takes an integer or a digit text and keeps the low 32
        // bits (4294967326 becomes 30); a fraction, a negative or a text with a blank leaves it
        // unset.
        const auto r = parse_submit_response(c.outcome, c.flavour, *allowlists);
        if (c.expected.is_string()) {
            // The streamed fields_of(*r) is evaluated only when the assertion fails, that is when
            // r unexpectedly holds a response, so the dereference reads a value.
            ASSERT_FALSE(r.ok()) << fields_of(*r).dump();
            EXPECT_EQ(r.error().message(), c.expected.get<std::string>());
        } else {
            ASSERT_TRUE(r.ok()) << r.error().message();
            // Every accepted answer must also report success as true.
            EXPECT_TRUE(r->success);
            EXPECT_EQ(fields_of(*r), c.expected);
        }
    }
}

// Percentile texts read infinities and NaN in any letter case, while a cut-short spelling such as
// "infinit" leaves the value unset.
TEST(SubmitResponse, PercentileTextMayBeInfiniteOrNotANumber) {
    const auto allowlists =
        net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
    // Wraps the text as a quoted percentile in a minimal accepted plain answer.
    const auto read = [&](const char* text) {
        const auto r = parse_submit_response(answer(200, accepted_with(std::string(R"("percentile":")") + text + "\"")),
                                             kPlain, *allowlists);
        EXPECT_TRUE(r.ok());
        return r->percentile;
    };
    EXPECT_EQ(read("-INF"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read("Infinity"), std::numeric_limits<double>::infinity());
    // NaN never compares equal, so presence and isnan are checked separately.
    ASSERT_TRUE(read("nAn").has_value());
    EXPECT_TRUE(std::isnan(*read("nAn")));
    EXPECT_EQ(read("infinit"), std::nullopt);
}

// read_rank takes a pointer to the member, so a missing member is a null pointer; both that and a
// JSON null give no rank, while a digit text with plus sign and leading zeros reads as 2.
TEST(ReadRank, NeedsAnObjectWithBothNumbers) {
    EXPECT_EQ(read_rank(nullptr), std::nullopt);
    const json null_value;
    EXPECT_EQ(read_rank(&null_value), std::nullopt);
    const json rank = {{"position", 1u}, {"total", "+0002"}};
    EXPECT_EQ(read_rank(&rank), (RankPosition{1, 2}));
}

}  // namespace
}  // namespace corvalite::results_service
