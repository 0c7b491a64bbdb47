// The fake results service as the client tests rely on it: scripted answers,
// defaults, the request log, timing faults and https, checked with real libcurl.

#include <chrono>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/process.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

/// What one request got back.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string headers;  ///< the raw header block
    std::string body;
};

// Serves as both the body and the header callback for libcurl; returning size * count tells curl
// every byte was taken, and any other count would make curl abort the transfer.
std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

/// Sends one request; a POST carries `body` as JSON. `ca_file` names a
/// certificate to trust besides the system's (verification stays on).
Reply send(const std::string& url, const std::string& method = "GET", const std::string& body = "",
           const std::string& ca_file = "") {
    Reply reply;
    CURL* curl = curl_easy_init();
    // The list is built for every request but attached only for a POST, and it is freed after the
    // transfer either way.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Ignoring every proxy setting from the environment keeps these requests going straight to
    // 127.0.0.1.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Bounds each request to 30 seconds so a fake that never answers fails the test instead of
    // hanging it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // Header lines arrive with their trailing CRLF, so the tests search the block for "Name:
    // value\r\n".
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Only a POST sends `body`; for any other method the body and the method string are
        // ignored, so the defaults test's "{}" goes out only on its POST cases.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    }
    if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    reply.code = curl_easy_perform(curl);
    // When no response line arrived, as with a closed connection, `status` keeps its 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

// Uses the steady clock so wall-clock adjustments cannot shorten or stretch the measured delays.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `{PORT}` in a scripted body or header must come back as the port the service actually listens
// on, here checked in both places.
TEST(FakeResultsService, ScriptedAnswerCarriesItsPortAndTheLogKeepsTheRequest) {
    const json scenario = {{"routes",
                            {{"POST /api/benchmarks/submit",
                              {{"status", 201},
                               {"body", {{"success", true}, {"view_url", "http://127.0.0.1:{PORT}/results/abc"}}},
                               {"headers", {{"X-Where", "port {PORT}"}}}}}}}};
    FakeResultsService service(scenario);
    const std::string port = std::to_string(service.port());

    const std::string document = R"({"b":[1,2],"a":"\u00e9"})";
    const Reply r = send(service.api_url() + "/benchmarks/submit?v=1&name=a%20b", "POST", document);
    ASSERT_EQ(r.code, CURLE_OK) << curl_easy_strerror(r.code);
    EXPECT_EQ(r.status, 201);
    // The scripted JSON body is sent compact, with no spaces between tokens.
    EXPECT_EQ(r.body, R"({"success":true,"view_url":"http://127.0.0.1:)" + port + R"(/results/abc"})");
    EXPECT_NE(r.headers.find("X-Where: port " + port + "\r\n"), std::string::npos) << r.headers;
    // The reply is labelled as JSON even though the scripted headers never set Content-Type.
    EXPECT_NE(r.headers.find("Content-Type: application/json\r\n"), std::string::npos) << r.headers;

    const auto logged = service.requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["method"], "POST");
    EXPECT_EQ(logged[0]["path"], "/api/benchmarks/submit");
    // The query is logged without its leading '?' and still percent-encoded.
    EXPECT_EQ(logged[0]["query"], "v=1&name=a%20b");
    EXPECT_EQ(logged[0]["body"], document);
    EXPECT_EQ(logged[0]["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
    // `requests_to` matches on method as well as path, so the same path under GET finds nothing.
    EXPECT_TRUE(service.requests_to("GET", "/api/benchmarks/submit").empty());
}

// Three requests against a two-answer list check that the last answer repeats; the second answer
// sets no status and so defaults to 200.
TEST(FakeResultsService, ListedAnswersGoInOrderAndTheLastRepeats) {
    const json scenario = {
        {"routes",
         {{"GET /api/health",
           json::array({{{"status", 503}, {"body", "busy"}, {"headers", {{"Content-Type", "text/plain"}}}},
                        {{"body", {{"status", "ok"}}}}})}}}};
    FakeResultsService service(scenario);
    const std::vector<std::pair<long, std::string>> expected = {
        {503, "busy"}, {200, R"({"status":"ok"})"}, {200, R"({"status":"ok"})"}};
    for (const auto& [status, body] : expected) {
        const Reply r = send(service.api_url() + "/health");
        ASSERT_EQ(r.code, CURLE_OK);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, body);
    }
}

TEST(FakeResultsService, UnscriptedRoutesGiveTheDefaultsBelowThePrefix) {
    // No routes, plain http and the prefix "/v2", so every answer below comes from the built-in
    // defaults.
    FakeResultsService service({}, Scheme::http, "/v2");
    struct Case {
        std::string method, path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"GET", "/v2/health", 200, R"({"status":"ok"})"},
        {"GET", "/v2", 200,
         R"({"endpoints":{"startSession":"/v2/benchmark-sessions/start","submitVerified":"/v2/benchmarks/submit-verified"}})"},
        {"GET", "/v2/", 200,
         R"({"endpoints":{"startSession":"/v2/benchmark-sessions/start","submitVerified":"/v2/benchmarks/submit-verified"}})"},
        {"POST", "/v2/benchmark-sessions/start", 404, R"({"error":"no session scripted","success":false})"},
        {"POST", "/v2/benchmarks/submit-verified", 200, R"({"submission_id":"fake-submission","success":true})"},
        {"POST", "/v2/benchmarks/submit", 200, R"({"submission_id":"fake-submission","success":true})"},
        {"POST", "/v2/events", 204, ""},
        {"GET", "/v2/capabilities/catalog?v=1", 404, R"({"error":"no catalogue scripted"})"},
        {"GET", "/api/health", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        // `base_url` is used instead of `api_url` because each case path already includes the
        // prefix.
        const Reply r = send(service.base_url() + c.path, c.method, "{}");
        ASSERT_EQ(r.code, CURLE_OK);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    // The results page is served outside the prefix and as HTML.
    const Reply page = send(service.base_url() + "/results/abc");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.headers.find("Content-Type: text/html"), std::string::npos);
}

TEST(FakeResultsService, DelayedAndTrickledAnswersTakeTheirTime) {
    const json scenario = {
        {"routes",
         {{"GET /api/health", {{"delay_ms", 400}, {"body", {{"status", "ok"}}}}},
          {"GET /api/capabilities/catalog", {{"body", "abcdef"}, {"chunk_bytes", 2}, {"chunk_pause_ms", 150}}}}}};
    FakeResultsService service(scenario);

    auto start = std::chrono::steady_clock::now();
    Reply r = send(service.api_url() + "/health");
    // Only lower bounds are checked, so a slow machine cannot fail these timing assertions.
    EXPECT_GE(seconds_since(start), 0.4);
    EXPECT_EQ(r.body, R"({"status":"ok"})");

    start = std::chrono::steady_clock::now();
    r = send(service.api_url() + "/capabilities/catalog?v=1");
    EXPECT_GE(seconds_since(start), 0.3);  // two pauses between three chunks
    EXPECT_EQ(r.body, "abcdef");
    // Trickling still announces the full length rather than using chunked transfer encoding.
    EXPECT_NE(r.headers.find("Content-Length: 6\r\n"), std::string::npos) << r.headers;
}

TEST(FakeResultsService, ClosingAnswersNothing) {
    // `close` makes the server drop the connection without writing any response.
    const json scenario = {{"routes", {{"POST /api/events", {{"close", true}}}}}};
    FakeResultsService service(scenario);
    const Reply r = send(service.api_url() + "/events", "POST", "{}");
    EXPECT_EQ(r.code, CURLE_GOT_NOTHING) << curl_easy_strerror(r.code);
    EXPECT_EQ(r.status, 0);
    // The request still reached the log, and the server goes on serving.
    EXPECT_EQ(service.requests_to("POST", "/api/events").size(), 1u);
    EXPECT_EQ(send(service.api_url() + "/health").status, 200);
}

TEST(FakeResultsService, ACutAnswerAnnouncesTheWholeBodyAndSendsItsHead) {
    // `cut_after_bytes` makes the server send the head and the first 2 of the 6 announced bytes,
    // then close.
    const json scenario = {{"routes", {{"GET /api/health", {{"body", "abcdef"}, {"cut_after_bytes", 2}}}}}};
    FakeResultsService service(scenario);
    const Reply r = send(service.api_url() + "/health");
    // curl already parsed the status line, so the status is 200 while the code reports the short
    // body.
    EXPECT_EQ(r.code, CURLE_PARTIAL_FILE) << curl_easy_strerror(r.code);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.headers.find("Content-Length: 6\r\n"), std::string::npos) << r.headers;
    EXPECT_EQ(r.body, "ab");
}

TEST(FakeResultsService, AsAProxyItLogsTheAbsoluteTargetAndAnswersAsTheOrigin) {
    FakeResultsService proxy;
    CURL* curl = curl_easy_init();
    std::string body;
    // Nothing is expected to listen on port 9; the proxy answers in the origin's place, so the
    // origin is never reached.
    curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1:9/api/health?x=1");
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.base_url().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    curl_easy_cleanup(curl);
    EXPECT_EQ(body, R"({"status":"ok"})");
    const auto logged = proxy.requests();
    ASSERT_EQ(logged.size(), 1u);
    // Through a proxy, curl sends the absolute URL as the request target; the fake logs it whole
    // and still splits out path and query.
    EXPECT_EQ(logged[0]["target"], "http://127.0.0.1:9/api/health?x=1");
    EXPECT_EQ(logged[0]["path"], "/api/health");
    EXPECT_EQ(logged[0]["query"], "x=1");
}

TEST(FakeResultsService, HttpsWithItsOwnCertificateIsRefusedByVerification) {
    // Serves https with a certificate of its own, which the default verification rejects.
    FakeResultsService service({}, Scheme::https);
    // An rfind at position 0 is a starts-with check on the URL.
    ASSERT_EQ(service.base_url().rfind("https://127.0.0.1:", 0), 0u);

    const Reply refused = send(service.api_url() + "/health");
    EXPECT_EQ(refused.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(refused.code);

    // Trusting exactly that certificate shows the server itself speaks https.
    const Reply trusted = send(service.api_url() + "/health", "GET", "", service.certificate().string());
    ASSERT_EQ(trusted.code, CURLE_OK) << curl_easy_strerror(trusted.code);
    EXPECT_EQ(trusted.body, R"({"status":"ok"})");
}

TEST(FakeResultsService, RefusesAScenarioItCannotRead) {
    // Each case pairs a malformed scenario with a fragment of the error it must provoke: an
    // unknown top-level key, a route without "METHOD /path", a misspelled answer key, an
    // out-of-range status and an empty answer list.
    const std::pair<json, std::string> cases[] = {
        {{{"route", json::object()}}, "unknown scenario key \"route\""},
        {{{"routes", {{"GET health", json::object()}}}}, "must read \"METHOD /path\""},
        {{{"routes", {{"GET /api/health", {{"stauts", 200}}}}}}, "unknown answer key \"stauts\""},
        {{{"routes", {{"GET /api/health", {{"status", 99}}}}}}, "status must be a whole number from 100 to 599"},
        {{{"routes", {{"GET /api/health", json::array()}}}}, "has no answer"},
    };
    for (const auto& [scenario, message] : cases) {
        SCOPED_TRACE(scenario.dump());
        // A fresh directory per case keeps one case's scenario file from leaking into the next.
        TempDir dir;
        ProcessSpec spec;
        spec.argv = {fake_service_bin(), "--scenario", dir.write("scenario.json", scenario.dump()).string()};
        const auto r = run_process(spec);
        // An unreadable scenario must make the service binary exit with code 2 and name the
        // problem on stderr.
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace corvalite::testing
