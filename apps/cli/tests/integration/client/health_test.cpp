// The health check and analytics events against the fake results service.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results_service/api_client.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/recording_output.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json health_answers(json answers) { return {{"routes", {{"GET /api/health", std::move(answers)}}}}; }

using HealthTest = ClientTest;

// Health is true only for a JSON object whose "status" is the exact string "ok". Any 2xx status
// qualifies, as the 201 case shows. "OK", a boolean status, a bare boolean, an empty object or a
// wrapping array all give false rather than an error. A 503 status or a redirect also gives false
// without failing.
TEST_F(HealthTest, HealthyOnlyForAnOkStatusText) {
    const struct {
        json answer;
        bool healthy;
    } cases[] = {
        {{{"body", {{"status", "ok"}, {"version", 3}}}}, true},
        {{{"status", 201}, {"body", {{"status", "ok"}}}}, true},
        {{{"body", {{"status", "OK"}}}}, false},
        {{{"body", {{"status", true}}}}, false},
        {{{"body", true}}, false},
        {{{"body", json::object()}}, false},
        {{{"body", json::array({{{"status", "ok"}}})}}, false},
        {{{"status", 503}, {"body", {{"status", "ok"}}}}, false},
        {{{"status", 302},
          {"body", {{"status", "ok"}}},
          {"headers", {{"Location", "http://127.0.0.1:{PORT}/api/health2"}}}},
         false},
    };
    json answers = json::array();
    for (const auto& c : cases) answers.push_back(c.answer);
    FakeResultsService service(health_answers(answers));

    auto client = client_for(service.api_url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        const auto healthy = results_service::check_api_health(client);
        ASSERT_TRUE(healthy.ok()) << healthy.error().message();
        EXPECT_EQ(*healthy, c.healthy);
    }
    // There is one request per case, so no check was retried. Nothing reached /api/health2, so the
    // redirect was not followed.
    EXPECT_EQ(service.requests_to("GET", "/api/health").size(), std::size(cases));
    EXPECT_TRUE(service.requests_to("GET", "/api/health2").empty()) << "the redirect was followed";
}

// A 200 answer that is not JSON is an error, not "unhealthy". The message wraps the nlohmann parse
// error for the first byte, 'o'.
TEST_F(HealthTest, ABodyThatIsNotJsonIsAnError) {
    FakeResultsService service(health_answers({{"body", "ok"}, {"headers", {{"Content-Type", "text/plain"}}}}));
    auto client = client_for(service.api_url());
    const auto healthy = results_service::check_api_health(client);
    ASSERT_FALSE(healthy.ok());
    EXPECT_EQ(healthy.error().message(),
              "error decoding response body: parse error at line 1, column 1: syntax error while parsing value - "
              "invalid literal; last read: 'o'");
}

TEST_F(HealthTest, AnAnswerIsReadUpToOneMebibyte) {
    // A healthy document behind blanks: exactly at the limit it is read, one byte more is
    // refused, whether the length is announced or the body simply goes on.
    const json ok = {{"status", "ok"}};
    // The padding fills the rest of the limit. The dumped document {"status":"ok"} is 15 bytes, so
    // pad = 1048576 - 15 = 1048561, and pad + 1 is one byte over.
    const long long at_limit = static_cast<long long>(net::kMaxAnswerBytes) - ok.dump().size();
    const struct {
        long long pad;
        bool chunked;
        bool read;
    } cases[] = {
        {at_limit, false, true},
        {at_limit + 1, false, false},
        {at_limit, true, true},
        {at_limit + 1, true, false},
    };
    json answers = json::array();
    // Each padding size is served twice: once as a plain answer and once with "chunked" set, which
    // is served without an announced length.
    for (const auto& c : cases) answers.push_back({{"body", ok}, {"pad_bytes", c.pad}, {"chunked", c.chunked}});
    FakeResultsService service(health_answers(answers));
    auto client = client_for(service.api_url());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pad) + (c.chunked ? " chunked" : ""));
        const auto healthy = results_service::check_api_health(client);
        if (c.read) {
            ASSERT_TRUE(healthy.ok()) << healthy.error().message();
            EXPECT_TRUE(*healthy);
        } else {
            ASSERT_FALSE(healthy.ok());
            EXPECT_EQ(healthy.error().message(), "error decoding response body: answer larger than 1048576 bytes");
        }
    }
}

// There are three ways to get no usable answer: a closed port, a service that drops the
// connection, and an HTTPS service. All of them give ok(false), never an error.
TEST_F(HealthTest, NoAnswerIsNotHealthy) {
    FakeResultsService closing(health_answers({{"close", true}}));
    FakeResultsService https({}, Scheme::https);
    for (const std::string& base : {closed_api_url(), closing.api_url(), https.api_url()}) {
        SCOPED_TRACE(base);
        auto client = client_for(base);
        const auto healthy = results_service::check_api_health(client);
        ASSERT_TRUE(healthy.ok()) << healthy.error().message();
        EXPECT_FALSE(*healthy);
    }
    // The HTTPS service logged no request. The connection therefore failed before any request was
    // sent, because its self-signed certificate was refused.
    EXPECT_TRUE(https.requests().empty()) << "the self-signed certificate was accepted";
}

// The first answer waits 3000 ms before the status against a 1000 ms time-out, and the check
// reports unhealthy within 2.5 seconds. The second answer sends its 15 bytes in 2-byte chunks with
// 400 ms pauses. That is 8 chunks, about 2.8 seconds in total. Each pause is shorter than the
// time-out, so the failure shows that the limit covers the whole exchange, and running out
// mid-body is an error.
TEST_F(HealthTest, TimeOutBeforeTheStatusIsNotHealthyAndWhileReadingTheBodyIsAnError) {
    FakeResultsService service(
        health_answers(json::array({{{"delay_ms", 3000}, {"body", {{"status", "ok"}}}},
                                    {{"body", {{"status", "ok"}}}, {"chunk_bytes", 2}, {"chunk_pause_ms", 400}}})));
    auto client = client_for(service.api_url(), 1000ms);

    auto start = std::chrono::steady_clock::now();
    const auto before_status = results_service::check_api_health(client);
    ASSERT_TRUE(before_status.ok()) << before_status.error().message();
    EXPECT_FALSE(*before_status);
    EXPECT_LT(seconds_since(start), 2.5);

    const auto in_body = results_service::check_api_health(client);
    ASSERT_FALSE(in_body.ok());
    EXPECT_TRUE(in_body.error().message().starts_with("error decoding response body: Operation timed out after "))
        << in_body.error().message();
}

// This uses the client from create_http_client, not the 1000 ms test client. A 1500 ms delay, and
// a body sent in 5 chunks of 3 bytes with 300 ms pauses (about 1.2 seconds), must both count as
// healthy under its time-out. Neither may print anything to the output.
TEST_F(HealthTest, ASlowAnswerWithinTheTimeOutCounts) {
    FakeResultsService service(
        health_answers(json::array({{{"delay_ms", 1500}, {"body", {{"status", "ok"}}}},
                                    {{"body", {{"status", "ok"}}}, {"chunk_bytes", 3}, {"chunk_pause_ms", 300}}})));
    RecordingOutput out;
    auto client = results_service::create_http_client(service.api_url(), out);
    for (int i = 0; i < 2; ++i) {
        const auto healthy = results_service::check_api_health(client);
        ASSERT_TRUE(healthy.ok()) << healthy.error().message();
        EXPECT_TRUE(*healthy);
    }
    EXPECT_EQ(out.err_text(), "");
    EXPECT_EQ(out.out_text(), "");
}

// A 503 status is unhealthy as soon as the status arrives. Reading the 50 bytes at one per second
// would take far longer than 5 seconds.
TEST_F(HealthTest, TheBodyOfAFailedCheckIsNotRead) {
    FakeResultsService service(health_answers(
        {{"status", 503}, {"body", std::string(50, 'x')}, {"chunk_bytes", 1}, {"chunk_pause_ms", 1000}}));
    auto client = client_for(service.api_url());
    const auto start = std::chrono::steady_clock::now();
    const auto healthy = results_service::check_api_health(client);
    ASSERT_TRUE(healthy.ok());
    EXPECT_FALSE(*healthy);
    EXPECT_LT(seconds_since(start), 5.0);
}

using EventTest = ClientTest;

// There are four answers, used in order. A 201 succeeds and a 404 fails with its status text. A
// trickling 200 succeeds quickly because its body is not read, and a closed connection fails.
TEST_F(EventTest, PostsTheEventAndReadsOnlyTheStatus) {
    FakeResultsService service(
        json{{"routes",
              {{"POST /api/events",
                json::array({{{"status", 201}},
                             {{"status", 404}, {"body", "missing"}},
                             {{"body", std::string(20, 'x')}, {"chunk_bytes", 1}, {"chunk_pause_ms", 1000}},
                             {{"close", true}}})}}}});
    auto client = client_for(service.api_url());
    const json payload = {{"zeta", 1.5}, {"alpha", {1, 2}}, {"source", "mine"}};

    EXPECT_TRUE(results_service::send_analytics_event(client, "run_verified_completed", payload).ok());
    const auto logged = service.requests_to("POST", "/api/events");
    ASSERT_EQ(logged.size(), 1u);
    // The body wraps the payload under "payload" with "event_name" and "source":"cli". The payload
    // keys come out sorted because nlohmann::json keeps object keys ordered. The payload's own
    // "source" stays inside "payload".
    EXPECT_EQ(
        logged[0]["body"],
        R"({"event_name":"run_verified_completed","payload":{"alpha":[1,2],"source":"mine","zeta":1.5},"source":"cli"})");
    EXPECT_EQ(logged[0]["headers"]["Content-Type"], "application/json");

    const auto not_found = results_service::send_analytics_event(client, "fit_started", json::object());
    ASSERT_FALSE(not_found.ok());
    EXPECT_EQ(not_found.error().message(), "Analytics event endpoint returned 404 Not Found");

    const auto start = std::chrono::steady_clock::now();
    // The third answer trickles 20 bytes at one per second, about 20 seconds if the body were
    // read.
    EXPECT_TRUE(results_service::send_analytics_event(client, "fit_started", nullptr).ok());
    EXPECT_LT(seconds_since(start), 5.0) << "the trickling body was read";

    const auto closed = results_service::send_analytics_event(client, "fit_started", nullptr);
    ASSERT_FALSE(closed.ok());
    // The /events path is appended to the base URL. The message carries the transport error for a
    // connection closed without a reply.
    EXPECT_EQ(closed.error().message(), "Failed to send analytics event: error sending request for url (" +
                                            service.api_url() + "/events): Empty reply from server");
    // Sent once each: nothing is tried again, not even on a fresh connection.
    EXPECT_EQ(service.requests_to("POST", "/api/events").size(), 4u);
}

TEST_F(EventTest, AnUnreachableServiceIsAnError) {
    const std::string base = closed_api_url();
    auto client = client_for(base);
    const auto r = results_service::send_analytics_event(client, "fit_started", json::object());
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().message().starts_with("Failed to send analytics event: error sending request for url (" +
                                                base + "/events): Failed to connect to 127.0.0.1 port "))
        << r.error().message();
}

}  // namespace
}  // namespace corvalite::testing
