// Starting a verified session against the fake results service.

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results_service/session_start.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using results_service::BenchmarkSession;

// 64 lower-case hex characters, the form a session keeps its model digest in. The "digest one
// short" case drops the first character to get 63, which the client refuses.
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The client records this note when the capabilities answer lacks the canonical endpoints. The
// cases below expect it as a started session's notes, or after " | " at the end of an error
// message.
const std::string kNotAdvertised = "capabilities metadata does not advertise canonical v1.1 endpoints";

// Wraps the members as a 200 answer whose body also has "success": true. Any "success" already
// there is overwritten, and an empty object gives a body of that flag alone.
json session_answer(json members) {
    members["success"] = true;
    return {{"status", 200}, {"body", std::move(members)}};
}

/// The session of kFullAnswer (the members the service sends, the digest normalised).
BenchmarkSession full_session(std::optional<std::string> notes) {
    // model_revision is "main" here although kFullAnswer sends none, so the client fills in that
    // revision when the service leaves it out.
    BenchmarkSession s;
    s.session_id = "sess-1";
    s.challenge_token = "secret-token";
    s.model_filename = "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf";
    s.model_revision = "main";
    // kFullAnswer sends this digest with spaces around it and upper-case letters in its first
    // half. The client must trim it and lower-case it before it equals kDigest.
    s.model_sha256 = kDigest;
    s.notes = std::move(notes);
    return s;
}

const json kFullAnswer =
    session_answer({{"session_id", "sess-1"},
                    {"challenge_token", "secret-token"},
                    {"model_filename", "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf"},
                    {"model_sha256", " 0123456789ABCDEF0123456789ABCDEF0123456789abcdef0123456789abcdef "}});

using SessionTest = ClientTest;

// Each case gets a fresh service, so neither the scripted answers nor the request log carry over
// from one case to the next.
TEST_F(SessionTest, StartsOrSaysWhyNot) {
    // In short: a 404 from GET /api still lets the session start, with the reason put in notes. An
    // endpoints map naming only startSession still counts as not advertised. With no session route
    // scripted, the service's default 404 body comes back word for word. Any health failure stops
    // the client before GET /api.
    const struct {
        const char* what;
        json routes;  // the scripted answers; the others are the service's defaults
        // A session means the start must succeed with exactly that value; a string means it must
        // fail with exactly that message.
        std::variant<BenchmarkSession, std::string> expected;
        std::vector<std::string> requests;  // "METHOD /path" in the order sent
    } cases[] = {
        {"advertised capabilities, full answer",
         {{"POST /api/benchmark-sessions/start", kFullAnswer}},
         full_session(std::nullopt),
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"capabilities 404",
         {{"GET /api", {{"status", 404}}}, {"POST /api/benchmark-sessions/start", kFullAnswer}},
         full_session("capabilities metadata unavailable: Capabilities endpoint returned 404 Not Found"),
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"success alone, capabilities without endpoints",
         {{"GET /api", {{"body", {{"version", 1}}}}},
          {"POST /api/benchmark-sessions/start", session_answer(json::object())}},
         [] {
             // An answer holding nothing but "success" yields an otherwise empty session, apart
             // from the filled-in "main" revision and the note.
             BenchmarkSession s;
             s.model_revision = "main";
             s.notes = kNotAdvertised;
             return s;
         }(),
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"session 500 with text, and a note",
         {{"GET /api", {{"body", {{"endpoints", {{"startSession", "/api/benchmark-sessions/start"}}}}}}},
          {"POST /api/benchmark-sessions/start",
           {{"status", 500}, {"body", "boom"}, {"headers", {{"Content-Type", "text/plain"}}}}}},
         "start session failed: Session API error (500 Internal Server Error): boom | " + kNotAdvertised,
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"service default: no session scripted",
         json::object(),
         R"(start session failed: Session API error (404 Not Found): {"error":"no session scripted","success":false})",
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"digest one short",
         {{"POST /api/benchmark-sessions/start", session_answer({{"model_sha256", kDigest.substr(1)}})}},
         "start session failed: model_sha256 must be a 64-character SHA256 hex string",
         {"GET /api/health", "GET /api", "POST /api/benchmark-sessions/start"}},
        {"unhealthy",
         {{"GET /api/health", {{"status", 503}}}},
         "API health check returned unavailable",
         {"GET /api/health"}},
        {"health not JSON",
         {{"GET /api/health", {{"body", "up"}}}},
         "health check failed: error decoding response body: parse error at line 1, column 1: syntax error while "
         "parsing value - invalid literal; last read: 'u'",
         {"GET /api/health"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeResultsService service(json{{"routes", c.routes}});
        auto client = client_for(service.api_url());
        // "pph" is the prompt pack hash; SendsTheSessionRequest shows where this argument lands in
        // the request body.
        const auto r = results_service::start_benchmark_session(client, "pph");
        if (const auto* text = std::get_if<std::string>(&c.expected)) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().message(), *text);
            // The failure is flattened into one message with no cause chain, so the message text
            // is the whole of what is checked.
            EXPECT_TRUE(r.error().causes().empty());
        } else {
            // gtest evaluates the streamed message only when the assertion fails, so r.error() is
            // read only when r holds an error.
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(*r, std::get<BenchmarkSession>(c.expected));
        }
        std::vector<std::string> sent;
        // Each logged request is reduced to "METHOD /path" so that both the order and the stopping
        // point can be compared. For example, a failed health check leaves only "GET /api/health".
        for (const auto& request : service.requests()) {
            sent.push_back(request["method"].get<std::string>() + " " + request["path"].get<std::string>());
        }
        EXPECT_EQ(sent, c.requests);
    }
}

TEST_F(SessionTest, SendsTheSessionRequest) {
    FakeResultsService service(json{{"routes", {{"POST /api/benchmark-sessions/start", kFullAnswer}}}});
    auto client = client_for(service.api_url());
    // The embedded quote checks that the hash is JSON-escaped in the body, not pasted in as it
    // stands.
    ASSERT_TRUE(results_service::start_benchmark_session(client, "abc\"123").ok());
    const auto logged = service.requests_to("POST", "/api/benchmark-sessions/start");
    ASSERT_EQ(logged.size(), 1u);
    // Compared as raw text: keys come in alphabetical order with no spaces. The profile id,
    // methodology version and client version come from the client, not from the caller.
    EXPECT_EQ(logged[0]["body"],
              R"({"benchmark_profile_id":"canonical_v1_1_tinyllama_q4km","metadata":{"client_version":"0.1.0"},)"
              R"("methodology_version":"v1.1","prompt_pack_hash":"abc\"123"})");
    EXPECT_EQ(logged[0]["headers"]["Content-Type"], "application/json");
    // The capabilities request is a GET with an empty logged body.
    EXPECT_EQ(service.requests_to("GET", "/api")[0]["body"], "");
}

TEST_F(SessionTest, ASessionRequestLeftUnansweredIsNotSentAgain) {
    // "close" makes the service drop the connection without answering, which the client reports as
    // an empty reply.
    FakeResultsService service(json{{"routes", {{"POST /api/benchmark-sessions/start", {{"close", true}}}}}});
    auto client = client_for(service.api_url());
    const auto r = results_service::start_benchmark_session(client, "pph");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "start session failed: Failed to start benchmark session: error sending request for url (" +
                  service.api_url() + "/benchmark-sessions/start): Empty reply from server");
    // Exactly one POST: a start that may have reached the service is not repeated, so no second
    // session can be opened by a retry.
    EXPECT_EQ(service.requests_to("POST", "/api/benchmark-sessions/start").size(), 1u);
}

TEST_F(SessionTest, AnAnswerThatSwitchesProtocolsIsNoAnswer) {
    // 101 and then bytes without end: libcurl alone would read them as the answer's body.
    const json switching = {{"status", 101}, {"body", std::string(64 * 1024, 'x')}, {"repeat", 1LL << 30}};
    const struct {
        const char* method;
        const char* path;
        std::string message;  ///< {API}: the service's base address
    } cases[] = {
        {"GET", "/api/health", "API health check returned unavailable"},
        {"POST", "/api/benchmark-sessions/start",
         "start session failed: Failed to start benchmark session: error sending request for url "
         "({API}/benchmark-sessions/start): the server switched protocols unasked (101 Switching Protocols)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FakeResultsService service(json{{"routes", {{std::string(c.method) + " " + c.path, switching}}}});
        // A transfer that read on would end only at this time-out.
        auto client = client_for(service.api_url(), std::chrono::seconds(30));
        const auto start = std::chrono::steady_clock::now();
        const auto r = results_service::start_benchmark_session(client, "pph");
        // The 10 s bound is a third of the 30 s limit, so a pass shows that the client gave up on
        // the 101 rather than waiting for the time-out.
        EXPECT_LT(seconds_since(start), 10.0);
        ASSERT_FALSE(r.ok());
        std::string message = c.message;
        // 5 is the length of "{API}". The base address is known only once the service is
        // listening, so it is filled in here.
        if (const auto at = message.find("{API}"); at != std::string::npos) message.replace(at, 5, service.api_url());
        EXPECT_EQ(r.error().message(), message);
        // The refused answer was not followed by a second attempt either.
        EXPECT_EQ(service.requests_to(c.method, c.path).size(), 1u);
    }
}

TEST_F(SessionTest, ASelfSignedServiceIsRefused) {
    // Scheme::https serves a certificate the client does not accept. The health request fails at
    // the handshake, and the error reads as an unavailable service.
    FakeResultsService service(json{{"routes", {{"POST /api/benchmark-sessions/start", kFullAnswer}}}}, Scheme::https);
    auto client = client_for(service.api_url());
    const auto r = results_service::start_benchmark_session(client, "pph");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "API health check returned unavailable");
    // The log stays empty because no request gets past the TLS handshake.
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace corvalite::testing
