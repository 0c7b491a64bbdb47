// A finished run's submission against the fake results service: the endpoint choice,
// the verified path with its event, the fallback to a real run and the lines printed.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/json_text.hpp"
#include "detect/hardware_summary.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/benchmark_submission.hpp"
#include "results_service/real_run_payload.hpp"
#include "results_service/real_run_submission.hpp"
#include "results_service/verified_payload.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/recording_output.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using results_service::BenchmarkSession;
using results_service::SubmissionOutcome;
using results_service::SubmissionSettings;

// Expected lines without colour. The connected, saving and unavailable lines are indented two
// spaces, and the sending lines are not.
const std::string kConnected = "  [OK] API connected\n";
const std::string kSendingVerified = "[INFO] Sending verified benchmark payload...\n";
const std::string kSendingRealRun = "[INFO] Sending Corvalite benchmark data...\n";
const std::string kSavingAsRealRun =
    "  [INFO] Saving this as a real run without leaderboard ranking so the result is not lost...\n";
const std::string kUnavailable = "  [WARN] API unavailable. Result was not submitted.\n";
// Each control byte in service-supplied text is expected to show up as this mark in the printed
// line.
const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD

// Wraps a route table in the shape FakeResultsService takes. Keys look like "POST /api/events" and
// map to one answer (status, body, headers, close) or to an array of answers that are used in
// turn.
json routes(json table) { return {{"routes", std::move(table)}}; }

// Collects keys into a set, so document shapes are compared regardless of key order.
std::set<std::string> keys_of(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

/// The bodies of the logged requests, in order.
std::vector<std::string> bodies_of(const std::vector<json>& requests) {
    std::vector<std::string> bodies;
    // at("body") throws when a logged request has no body, which fails the test instead of
    // yielding an empty string.
    for (const json& r : requests) bodies.push_back(r.at("body").get<std::string>());
    return bodies;
}

// Gives every test the same desktop hardware, accelerated run and verified session. Tests copy
// session_ when they need to change it.
class BenchmarkSubmissionTest : public ClientTest {
protected:
    // The allowlists are built from fixed bases, independent of the addresses under test, and the
    // result is dereferenced on the assumption that building succeeds. The locale environment
    // carries "en_US.UTF-8", which the tests see come out as country code "US".
    static SubmissionSettings settings_for(std::string primary, std::string backup) {
        return {
            {std::move(primary), std::move(backup)},
            *net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api"),
            results_service::LocaleEnvironment{std::nullopt, std::nullopt, "en_US.UTF-8", std::nullopt}};
    }

    /// Submits the desktop's accelerated run, with the session when one is given.
    SubmissionOutcome submit(const SubmissionSettings& settings, const std::optional<BenchmarkSession>& session,
                             RecordingOutput& out, results_service::RunSubmissionTerms terms = {17, false}) {
        // Default terms {17, false} send a 17-second, non-anonymous run.
        // WithoutASessionTheRunGoesInAsARealRun shows that the first field becomes
        // duration_seconds and that anonymous turns is_public off.
        return results_service::submit_benchmark_result({hardware_, run_, session, terms}, settings, out);
    }

    HardwareInfo hardware_ = results_service::testing::desktop();
    benchmark::CanonicalRunResult run_ = results_service::testing::accelerated_run();
    BenchmarkSession session_ = results_service::testing::session();
};

TEST_F(BenchmarkSubmissionTest, AVerifiedSubmissionIsFollowedByItsEvent) {
    // The fake service fills {PORT} with its own port, which is why the returned view_url is
    // checked against service.port().
    FakeResultsService service(routes({{"POST /api/benchmarks/submit-verified",
                                        {{"body",
                                          {{"success", true},
                                           {"submission_id", "v-1"},
                                           {"benchmark_type", "verified_v1_1"},
                                           {"validation_status", "accepted"},
                                           {"is_leaderboard_eligible", true},
                                           {"view_url", "http://127.0.0.1:{PORT}/results/v-1"}}}}}}));
    // Digests that differ only in letter case and surrounding blanks are the same digest.
    BenchmarkSession session = session_;
    // The session's digest is 64 uppercase 'B' wrapped in a space and a newline. The document must
    // carry 64 lowercase 'b', so matching trims and ignores case and the trimmed lowercase form is
    // what gets sent.
    session.model_sha256 = " " + std::string(64, 'B') + "\n";
    // Colour is on, so the expected output includes the escape sequences around tags and the
    // dimmed text.
    RecordingOutput out(/*color=*/true);
    // The backup is a closed address, so everything in this test goes to the primary.
    const SubmissionOutcome outcome = submit(settings_for(service.api_url(), closed_api_url()), session, out);

    ASSERT_TRUE(outcome.submitted());
    EXPECT_EQ(outcome.response->submission_id, "v-1");
    EXPECT_EQ(outcome.response->view_url, "http://127.0.0.1:" + std::to_string(service.port()) + "/results/v-1");
    EXPECT_EQ(out.out_text(),
              "  \x1b[32m[OK]\x1b[0m API connected\n"
              "\x1b[34m[INFO]\x1b[0m \x1b[2mSending verified benchmark payload...\x1b[0m\n");
    EXPECT_EQ(out.err_text(), "");

    EXPECT_EQ(service.requests_to("GET", "/api/health").size(), 2u);  // the choice, then the check
    // A successful verified path must not also post a plain submission.
    EXPECT_TRUE(service.requests_to("POST", "/api/benchmarks/submit").empty());
    const auto verified = bodies_of(service.requests_to("POST", "/api/benchmarks/submit-verified"));
    ASSERT_EQ(verified.size(), 1u);
    const json document = json::parse(verified[0]);
    // The session object carries exactly the token and the session id, nothing else from the
    // session.
    EXPECT_EQ(document["session"], json({{"challenge_token", session.challenge_token}, {"session_id", "sess-1"}}));
    EXPECT_EQ(document["benchmark"]["model_sha256"], std::string(64, 'b'));
    EXPECT_EQ(document["metadata"]["country_code"], "US");

    const auto events = bodies_of(service.requests_to("POST", "/api/events"));
    ASSERT_EQ(events.size(), 1u);
    const json event = json::parse(events[0]);
    // Exact key sets, so any added or missing field in the event or its payload fails the test.
    EXPECT_EQ(keys_of(event), (std::set<std::string>{"event_name", "payload", "source"}));
    EXPECT_EQ(event["event_name"], "run_verified_completed");
    EXPECT_EQ(event["source"], "cli");
    const json& payload = event["payload"];
    EXPECT_EQ(keys_of(payload),
              (std::set<std::string>{"benchmark_type", "country_code", "execution_profile", "hardware",
                                     "is_leaderboard_eligible", "run_quality_reason", "run_quality_status",
                                     "score_decode_tok_s", "score_prefill_tok_s", "score_ttft_ms_p50", "submission_id",
                                     "validation_reason", "validation_status"}));
    EXPECT_EQ(payload["submission_id"], "v-1");
    EXPECT_EQ(payload["benchmark_type"], "verified_v1_1");
    EXPECT_EQ(payload["validation_status"], "accepted");
    // The service's answer had no validation_reason, and the event carries it as an explicit null
    // instead of leaving it out.
    EXPECT_TRUE(payload["validation_reason"].is_null());
    EXPECT_EQ(payload["is_leaderboard_eligible"], true);
    EXPECT_EQ(payload["execution_profile"], "verified_gpu_v1_1");
    // The score comes from the accelerated_run fixture, not from the service's answer.
    EXPECT_EQ(payload["score_decode_tok_s"], 150.25);
    EXPECT_EQ(payload["hardware"], hardware_summary_json(hardware_));
    EXPECT_EQ(payload["country_code"], "US");

    // The token goes back to the service inside the verified document and nowhere else.
    EXPECT_EQ(events[0].find("secret"), std::string::npos);
    EXPECT_EQ(out.out_text().find("secret"), std::string::npos);
}

// Each case fails the verified path a different way. Every one must still end in exactly one
// real-run post and no event.
TEST_F(BenchmarkSubmissionTest, AFailedVerifiedPathIsSavedAsARealRun) {
    // Two altered sessions: one with no digest and one whose digest differs from the local
    // artifact's. Both fail before any verified document is sent.
    BenchmarkSession without_digest = session_;
    without_digest.model_sha256.reset();
    BenchmarkSession other_digest = session_;
    other_digest.model_sha256 = std::string(64, 'c');
    const struct {
        std::string name;
        BenchmarkSession session;
        json verified_answer;  // null: the service's default
        bool verified_sent;
        std::string printed_reason;
    } cases[] = {
        {"status 500",
         session_,
         {{"status", 500}, {"body", "boom"}},
         true,
         "Verified submit API error (500 Internal Server Error): boom"},
        {"an error body that would drive the terminal",
         session_,
         {{"status", 502}, {"body", "bad\x1b[2J\r\nnews\x07"}, {"headers", {{"Content-Type", "text/plain"}}}},
         true,
         "Verified submit API error (502 Bad Gateway): bad" + kMark + "[2J" + kMark + kMark + "news" + kMark},
        {"refused",
         session_,
         {{"body", {{"success", false}, {"error", "session\texpired"}}}},
         true,
         "Verified submission failed: session" + kMark + "expired"},
        {"a view_url off the results site",
         session_,
         {{"body", {{"success", true}, {"submission_id", "v"}, {"view_url", "https://evil.example/results/v"}}}},
         true,
         "Unsafe view_url returned by API: Results URL host 'evil.example' is not in the trusted allowlist "
         "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)"},
        {"a session without a digest", without_digest, nullptr, false,
         "Verified benchmark session is missing model_sha256"},
        {"a session naming another model", other_digest, nullptr, false,
         "Verified benchmark model SHA256 mismatch between session and local artifact"},
    };
    // Every case sends the same fallback lines; only the printed reason and whether the verified
    // sending line appears differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json table = json::object();
        // With a null answer the route is left to the fake service's default, which accepts the
        // verified document.
        if (!c.verified_answer.is_null()) table["POST /api/benchmarks/submit-verified"] = c.verified_answer;
        FakeResultsService service(routes(table));
        RecordingOutput out;
        const SubmissionOutcome outcome = submit(settings_for(service.api_url(), closed_api_url()), c.session, out);

        ASSERT_TRUE(outcome.submitted());
        // "fake-submission" is the id that the default submit route answers with, so the outcome
        // is the real run's.
        EXPECT_EQ(outcome.response->submission_id, "fake-submission");
        // The verified sending line appears only when a document was actually sent; the two digest
        // cases fail before that point.
        EXPECT_EQ(out.out_text(), kConnected + (c.verified_sent ? kSendingVerified : "") +
                                      "  [WARN] Verified submit failed: " + c.printed_reason + "\n" + kSavingAsRealRun +
                                      kSendingRealRun);
        EXPECT_EQ(out.err_text(), "");
        EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit-verified").size(), c.verified_sent ? 1u : 0u);
        const auto real_runs = bodies_of(service.requests_to("POST", "/api/benchmarks/submit"));
        ASSERT_EQ(real_runs.size(), 1u);
        // The fallback always posts a "quick" real run, whatever path failed.
        EXPECT_EQ(json::parse(real_runs[0])["benchmark"]["type"], "quick");
        EXPECT_TRUE(service.requests_to("POST", "/api/events").empty()) << "a real run sends no event";
    }
}

TEST_F(BenchmarkSubmissionTest, WithoutASessionTheRunGoesInAsARealRun) {
    FakeResultsService service;
    RecordingOutput out;
    // Anonymous and 42 seconds, so the metadata must show is_public false and the duration must be
    // 42.
    const SubmissionOutcome outcome =
        submit(settings_for(service.api_url(), closed_api_url()), std::nullopt, out, {42, /*anonymous=*/true});

    ASSERT_TRUE(outcome.submitted());
    EXPECT_EQ(outcome.response->submission_id, "fake-submission");
    EXPECT_EQ(out.out_text(), kConnected + kSendingRealRun);
    EXPECT_TRUE(service.requests_to("POST", "/api/benchmarks/submit-verified").empty());
    EXPECT_TRUE(service.requests_to("POST", "/api/events").empty());
    const auto real_runs = bodies_of(service.requests_to("POST", "/api/benchmarks/submit"));
    ASSERT_EQ(real_runs.size(), 1u);
    const json document = json::parse(real_runs[0]);
    EXPECT_EQ(document["benchmark"]["type"], "quick");
    EXPECT_EQ(document["benchmark"]["duration_seconds"], 42);
    // The metadata is matched whole: client version, the locale's country and the public flag,
    // with no extra fields.
    EXPECT_EQ(document["metadata"], json({{"client_version", "0.1.0"}, {"country_code", "US"}, {"is_public", false}}));
}

TEST_F(BenchmarkSubmissionTest, AnUnavailableServiceIsSentNothing) {
    // The primary answers 503 even with an "ok" body, and the backup answers success with status
    // "down". Both count as unhealthy, so both the status code and the body decide.
    FakeResultsService primary(routes({{"GET /api/health", {{"status", 503}, {"body", {{"status", "ok"}}}}}}));
    FakeResultsService backup(routes({{"GET /api/health", {{"body", {{"status", "down"}}}}}}));
    RecordingOutput out;
    const SubmissionOutcome outcome = submit(settings_for(primary.api_url(), backup.api_url()), session_, out);

    EXPECT_FALSE(outcome.submitted());
    EXPECT_EQ(out.out_text(), kUnavailable);
    EXPECT_EQ(out.err_text(), "");
    // The primary is asked again after neither was healthy; nothing is posted anywhere.
    EXPECT_EQ(primary.requests_to("GET", "/api/health").size(), 2u);
    // The total request count equals the health-check count, which proves no POST reached the
    // primary.
    EXPECT_EQ(primary.requests().size(), 2u);
    EXPECT_EQ(backup.requests_to("GET", "/api/health").size(), 1u);
    // The backup is asked once and never again.
    EXPECT_EQ(backup.requests().size(), 1u);

    RecordingOutput unreachable;
    // With nothing listening at either address, the same single unavailable line is printed.
    EXPECT_FALSE(submit(settings_for(closed_api_url(), closed_api_url()), std::nullopt, unreachable).submitted());
    EXPECT_EQ(unreachable.out_text(), kUnavailable);
}

TEST_F(BenchmarkSubmissionTest, AnUnhealthyPrimaryHandsEverythingToTheBackup) {
    // "close" makes the fake service drop the connection without answering.
    FakeResultsService primary(routes({{"GET /api/health", {{"close", true}}}}));
    FakeResultsService backup;
    RecordingOutput out;
    const SubmissionOutcome outcome = submit(settings_for(primary.api_url(), backup.api_url()), session_, out);

    ASSERT_TRUE(outcome.submitted());
    // The fallback line naming the backup's base comes before the connected line.
    EXPECT_EQ(out.out_text(), "  [INFO] API fallback in use: " + backup.api_url() + " (primary unavailable)\n" +
                                  kConnected + kSendingVerified);
    // The primary received only the failed health check.
    EXPECT_EQ(primary.requests().size(), 1u);
    EXPECT_EQ(backup.requests_to("GET", "/api/health").size(), 2u);
    EXPECT_EQ(backup.requests_to("POST", "/api/benchmarks/submit-verified").size(), 1u);
    EXPECT_EQ(backup.requests_to("POST", "/api/events").size(), 1u);
    // On the backup: the choice's health check, the pre-send check, the verified post and the
    // event, four requests in all.
    EXPECT_EQ(backup.requests().size(), 4u);
}

TEST_F(BenchmarkSubmissionTest, AFailedEventLeavesTheSubmissionStanding) {
    // Two kinds of event failure: an error status and a dropped connection.
    for (const json& event_answer : {json{{"status", 500}, {"body", "event store down"}}, json{{"close", true}}}) {
        SCOPED_TRACE(event_answer.dump());
        FakeResultsService service(routes({{"POST /api/events", event_answer}}));
        RecordingOutput out;
        const SubmissionOutcome outcome = submit(settings_for(service.api_url(), closed_api_url()), session_, out);

        ASSERT_TRUE(outcome.submitted());
        EXPECT_EQ(outcome.response->submission_id, "fake-submission");
        // A failed event prints nothing and does not trigger the real-run fallback; the verified
        // submission stands.
        EXPECT_EQ(out.out_text(), kConnected + kSendingVerified);
        EXPECT_EQ(out.err_text(), "");
        // No real run is posted because the verified submission already succeeded.
        EXPECT_TRUE(service.requests_to("POST", "/api/benchmarks/submit").empty());
    }
}

TEST_F(BenchmarkSubmissionTest, ARealRunThatFailsTooLeavesNothingSubmitted) {
    // First case: a verified 500, then a real run answered 503 whose trailing newline prints as
    // the mark. Second case: success given as the string "true" instead of a boolean counts as
    // failure. Its message repeats "Submission failed:" because the printed prefix and the error
    // text both carry it.
    const struct {
        std::string name;
        std::optional<BenchmarkSession> session;
        json table;
        std::string expected;  // with colour
    } cases[] = {
        {"after a failed verified submission",
         session_,
         {{"POST /api/benchmarks/submit-verified", {{"status", 500}, {"body", "boom"}}},
          {"POST /api/benchmarks/submit", {{"status", 503}, {"body", "down\n"}}}},
         "  \x1b[32m[OK]\x1b[0m API connected\n"
         "\x1b[34m[INFO]\x1b[0m \x1b[2mSending verified benchmark payload...\x1b[0m\n"
         "  \x1b[33m[WARN]\x1b[0m Verified submit failed: Verified submit API error (500 Internal Server Error): boom\n"
         "  \x1b[34m[INFO]\x1b[0m Saving this as a real run without leaderboard ranking so the result is not lost...\n"
         "\x1b[34m[INFO]\x1b[0m \x1b[2mSending Corvalite benchmark data...\x1b[0m\n"
         "  \x1b[33m[WARN]\x1b[0m Fallback submit failed: API error (503 Service Unavailable): down" +
             kMark + "\n"},
        {"without a session",
         std::nullopt,
         {{"POST /api/benchmarks/submit", {{"body", {{"success", "true"}, {"submission_id", "s"}}}}}},
         "  \x1b[32m[OK]\x1b[0m API connected\n"
         "\x1b[34m[INFO]\x1b[0m \x1b[2mSending Corvalite benchmark data...\x1b[0m\n"
         "  \x1b[33m[WARN]\x1b[0m Submission failed: Submission failed: Unknown error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResultsService service(routes(c.table));
        RecordingOutput out(/*color=*/true);
        const SubmissionOutcome outcome = submit(settings_for(service.api_url(), closed_api_url()), c.session, out);

        // Both attempts failed, so the outcome reports nothing submitted while exactly one real
        // run was tried.
        EXPECT_FALSE(outcome.submitted());
        EXPECT_EQ(out.out_text(), c.expected);
        EXPECT_EQ(out.err_text(), "");
        EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
        EXPECT_TRUE(service.requests_to("POST", "/api/events").empty());
    }
}

TEST_F(BenchmarkSubmissionTest, ARealRunPrintsItsLineBeforeSendingAndReturnsTheAnswer) {
    // The answer array is used in turn: the first submit gets 201 with an id, the second gets 300
    // with a plain-text body.
    FakeResultsService service(
        routes({{"POST /api/benchmarks/submit",
                 json::array({{{"status", 201}, {"body", {{"success", true}, {"submission_id", "r-1"}}}},
                              {{"status", 300}, {"body", "choose"}}})}}));
    const std::string unreachable = closed_api_url();
    const struct {
        std::string base;
        std::string result;  // the submission id, or the beginning of the error's message
    } cases[] = {
        {service.api_url(), "r-1"},
        {service.api_url(), "API error (300 Multiple Choices): choose"},
        {unreachable, "Failed to connect to API: error sending request for url (" + unreachable +
                          "/benchmarks/submit): Failed to connect to 127.0.0.1 port "},
    };
    // These terms match what submit_benchmark_result derives from the default {17, false}. The
    // last test relies on the same correspondence when it compares payloads.
    const results_service::RealRunTerms terms{"quick", 17, true, "US"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The client is built straight for the base, so no health check is made and only the
        // submit posts reach the service.
        auto client = client_for(c.base);
        RecordingOutput out;
        // submit_benchmark is the lower-level call. It makes no endpoint choice and prints only
        // its sending line, even when it fails.
        const auto answer = results_service::submit_benchmark({client, settings_for(c.base, c.base).allowlists, out},
                                                              hardware_, run_, terms);
        // Success gives the id and failure gives the message. Both are compared by prefix because
        // the connection error goes on past the port.
        const std::string result = answer.ok() ? answer->submission_id : answer.error().message();
        EXPECT_EQ(result.substr(0, c.result.size()), c.result) << result;
        EXPECT_EQ(out.out_text(), kSendingRealRun);
        EXPECT_EQ(out.err_text(), "");
    }
    // Only the two submit posts reach the service. The unreachable case never connects, and no
    // health check is made.
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(BenchmarkSubmissionTest, DocumentsGoOutCompactWithSortedKeys) {
    // The first verified submission fails and is saved as a real run; the second succeeds.
    FakeResultsService service(
        routes({{"POST /api/benchmarks/submit-verified",
                 json::array({{{"status", 500}}, {{"body", {{"success", true}, {"submission_id", "v-2"}}}}})}}));
    // The same settings and session are submitted twice, so both verified documents can be
    // compared byte for byte.
    const SubmissionSettings settings = settings_for(service.api_url(), closed_api_url());
    RecordingOutput out;
    // The first verified attempt gets a bare 500 and falls back to a real run; the second is
    // accepted.
    ASSERT_EQ(submit(settings, session_, out).response->submission_id, "fake-submission");
    ASSERT_EQ(submit(settings, session_, out).response->submission_id, "v-2");

    const auto verified = bodies_of(service.requests_to("POST", "/api/benchmarks/submit-verified"));
    const auto real_runs = bodies_of(service.requests_to("POST", "/api/benchmarks/submit"));
    const auto events = bodies_of(service.requests_to("POST", "/api/events"));
    ASSERT_EQ(verified.size(), 2u);
    ASSERT_EQ(real_runs.size(), 1u);
    ASSERT_EQ(events.size(), 1u);
    for (const auto* bodies : {&verified, &real_runs, &events}) {
        for (const std::string& body : *bodies) {
            // Re-serialising compactly must reproduce the body exactly, so the sent text has no
            // extra whitespace.
            EXPECT_EQ(compact_json_text(json::parse(body)), body);
            // ordered_json keeps the body's own key order, so this checks the sorting as sent, at
            // every nesting level.
            EXPECT_TRUE(results_service::testing::keys_sorted_at_every_level(nlohmann::ordered_json::parse(body)))
                << body;
        }
    }
    for (const json& request : service.requests()) {
        if (request["method"] == "POST") {
            // Every POST, the event included, declares a JSON content type.
            EXPECT_EQ(request["headers"]["Content-Type"], "application/json");
        }
    }

    const std::string digest(64, 'b');
    // The verified document equals the builder's output with the lowercase digest, the flag true
    // and country "US", the same arguments as the real-run comparison below.
    EXPECT_EQ(json::parse(verified[0]),
              *results_service::build_verified_payload(session_, hardware_, run_, {digest, true, "US"}));
    // A failed first attempt changes nothing, so the retry sends identical bytes.
    EXPECT_EQ(verified[0], verified[1]);
    EXPECT_EQ(json::parse(real_runs[0]),
              results_service::build_real_run_payload(hardware_, run_, {"quick", 17, true, "US"}));

    const json verified_document = json::parse(verified[0]);
    // The verified document has a session block that the real-run document lacks.
    EXPECT_EQ(keys_of(verified_document),
              (std::set<std::string>{"benchmark", "hardware", "metadata", "session", "system"}));
    EXPECT_EQ(keys_of(verified_document["session"]), (std::set<std::string>{"challenge_token", "session_id"}));
    // The full benchmark key set is pinned, so adding or dropping any field fails here.
    EXPECT_EQ(keys_of(verified_document["benchmark"]), (std::set<std::string>{"backend_kind",
                                                                              "benchmark_profile_id",
                                                                              "benchmark_type",
                                                                              "binary_sha256",
                                                                              "capability_frontier_671b_status",
                                                                              "capability_matrix",
                                                                              "decode_samples",
                                                                              "device_name",
                                                                              "duration_seconds",
                                                                              "execution_profile",
                                                                              "gpu_acceleration_active",
                                                                              "gpu_physical_detected",
                                                                              "methodology_version",
                                                                              "model_filename",
                                                                              "model_id",
                                                                              "model_revision",
                                                                              "model_sha256",
                                                                              "n_gpu_layers",
                                                                              "pass_timings",
                                                                              "prompt_pack_hash",
                                                                              "real_gen_tok_s",
                                                                              "real_model_name",
                                                                              "real_model_size",
                                                                              "real_prompt_tok_s",
                                                                              "real_vram_used_mb",
                                                                              "reason_code",
                                                                              "run_flags",
                                                                              "run_quality_reason",
                                                                              "run_quality_status",
                                                                              "score_decode_tok_s",
                                                                              "score_prefill_tok_s",
                                                                              "score_ttft_ms_p50",
                                                                              "session_total_seconds",
                                                                              "stability_decode_range_pct",
                                                                              "stability_prefill_range_pct",
                                                                              "stability_ttft_range_pct",
                                                                              "strict_mode",
                                                                              "strict_pass_count",
                                                                              "strict_selected_pass",
                                                                              "synthetic_compute_gflops",
                                                                              "synthetic_memory_bw_gbps",
                                                                              "tier_policy_version",
                                                                              "timing_semantics_version",
                                                                              "total_time_s",
                                                                              "total_tokens",
                                                                              "vram_peak_mb"}));
    const json real_run_document = json::parse(real_runs[0]);
    // The real-run document has the same top-level blocks as the verified one, minus the session.
    EXPECT_EQ(keys_of(real_run_document), (std::set<std::string>{"benchmark", "hardware", "metadata", "system"}));
    // The real-run benchmark block is much smaller and carries its "type" and estimated speeds,
    // which the verified block does not.
    EXPECT_EQ(
        keys_of(real_run_document["benchmark"]),
        (std::set<std::string>{"duration_seconds", "estimated_gen_tok_s", "estimated_prompt_tok_s", "real_gen_tok_s",
                               "real_model_name", "real_model_size", "real_prompt_tok_s", "real_vram_used_mb",
                               "synthetic_compute_gflops", "synthetic_memory_bw_gbps", "type"}));
    // Hardware, system and metadata have the same key sets in both documents.
    for (const json* document : {&verified_document, &real_run_document}) {
        EXPECT_EQ(keys_of((*document)["hardware"]),
                  (std::set<std::string>{"cpu_model", "cpu_threads", "effective_model_memory_gb", "gpu_model",
                                         "gpu_vendor", "is_unified_memory", "memory_architecture", "ram_gb",
                                         "storage_gb", "unified_memory_total_gb", "vram_gb"}));
        EXPECT_EQ(keys_of((*document)["system"]), (std::set<std::string>{"driver_version", "os_name", "os_version"}));
        EXPECT_EQ(keys_of((*document)["metadata"]),
                  (std::set<std::string>{"client_version", "country_code", "is_public"}));
    }
}

}  // namespace
}  // namespace corvalite::testing
