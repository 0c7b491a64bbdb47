// Submission answers as they come over the wire from the fake results service.

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "net/network_allowlists.hpp"
#include "results_service/json_exchange.hpp"
#include "results_service/submit_response.hpp"
#include "support/client_fixture.hpp"
#include "support/fake_service.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using results_service::SubmitFlavour;
using namespace std::chrono_literals;

// Sends submissions through the client's own HTTP layer and response parser, skipping the session
// steps, so each test scripts only the submit routes.
class SubmitAnswerTest : public ClientTest {
protected:
    /// POSTs a small document to <base>/benchmarks/submit[-verified] and reads the answer.
    Result<results_service::SubmitResponse> submit(results_service::ApiClient& client, SubmitFlavour flavour) {
        // The base address already ends in /api, so the service sees /api/benchmarks/submit or
        // /api/benchmarks/submit-verified.
        const std::string path =
            flavour == SubmitFlavour::verified ? "/benchmarks/submit-verified" : "/benchmarks/submit";
        // The body is always {"run":1}. BodyReading::always has the answer body read whatever the
        // status, which is how "moved" and "maintenance" reach the error messages below.
        const auto outcome = client.http.send(
            {client.base_url + path, results_service::json_body_text({{"run", 1}}), net::BodyReading::always});
        // Parsing, not sending, turns the outcome into a Result. The allowlists take part in
        // judging the links in the answer.
        return results_service::parse_submit_response(outcome, flavour, allowlists_);
    }

    // Only the two .invalid bases are listed, yet AnAcceptedAnswerWithLocalLinks shows loopback
    // links on the service's own port being kept.
    net::NetworkAllowlists allowlists_ =
        *net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
};

TEST_F(SubmitAnswerTest, AnAcceptedAnswerWithLocalLinks) {
    // The service writes its own port in place of {PORT}. The 1500 ms delay checks that a slow but
    // complete answer is still read.
    FakeResultsService service(json{{"routes",
                                     {{"POST /api/benchmarks/submit",
                                       {{"status", 201},
                                        {"delay_ms", 1500},
                                        {"body",
                                         {{"success", true},
                                          {"submission_id", "sub-9"},
                                          {"percentile", "87.5"},
                                          {"global_rank", {{"position", "+7"}, {"total", 120}}},
                                          {"view_url", " http://127.0.0.1:{PORT}/results/sub-9/ "},
                                          {"share_url", "http://localhost:{PORT}/results/sub-9?share=1"}}}}}}}});
    auto client = client_for(service.api_url());
    const auto r = submit(client, SubmitFlavour::plain);
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string port = std::to_string(service.port());
    EXPECT_EQ(r->submission_id, "sub-9");
    // The percentile arrives as the string "87.5" and the rank position as "+7"; both are read as
    // numbers, giving 87.5 and 7.
    EXPECT_EQ(r->percentile, 87.5);
    EXPECT_EQ(r->global_rank, (results_service::RankPosition{7, 120}));
    // The view link loses its surrounding spaces and its trailing slash. The share link is kept as
    // sent, query included.
    EXPECT_EQ(r->view_url, "http://127.0.0.1:" + port + "/results/sub-9");
    EXPECT_EQ(r->share_url, "http://localhost:" + port + "/results/sub-9?share=1");
    const auto logged = service.requests_to("POST", "/api/benchmarks/submit");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["body"], R"({"run":1})");
    EXPECT_EQ(logged[0]["headers"]["Content-Type"], "application/json");
}

TEST_F(SubmitAnswerTest, FailuresOverTheWire) {
    // A route given an array answers each request with the next entry: first 302, then 503, then a
    // dropped connection.
    FakeResultsService service(json{
        {"routes",
         {{"POST /api/benchmarks/submit",
           json::array({{{"status", 302},
                         {"body", "moved"},
                         {"headers", {{"Location", "http://127.0.0.1:{PORT}/api/benchmarks/elsewhere"}}}},
                        {{"status", 503}, {"body", "maintenance"}, {"headers", {{"Content-Type", "text/plain"}}}},
                        {{"close", true}}})},
          {"POST /api/benchmarks/submit-verified",
           {{"body", {{"success", true}, {"submission_id", "v"}}}, {"chunk_bytes", 4}, {"chunk_pause_ms", 500}}}}}});
    // A 1000 ms limit, which the verified route's slow body cannot meet.
    auto client = client_for(service.api_url(), 1000ms);
    const std::string url = service.api_url() + "/benchmarks/submit";

    auto r = submit(client, SubmitFlavour::plain);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "API error (302 Found): moved");
    // Neither method was sent to the Location target: the 302 is reported as an error, not
    // followed.
    EXPECT_TRUE(service.requests_to("POST", "/api/benchmarks/elsewhere").empty()) << "the redirect was followed";
    EXPECT_TRUE(service.requests_to("GET", "/api/benchmarks/elsewhere").empty()) << "the redirect was followed";

    r = submit(client, SubmitFlavour::plain);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "API error (503 Service Unavailable): maintenance");

    r = submit(client, SubmitFlavour::plain);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "Failed to connect to API: error sending request for url (" + url + "): Empty reply from server");
    // Three submits gave three POSTs, so none of the failures was retried.
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 3u);

    // The verified answer arrives 4 bytes at a time with half-second pauses, so reading it runs
    // past the 1000 ms limit and the parse step reports the time-out.
    r = submit(client, SubmitFlavour::verified);
    ASSERT_FALSE(r.ok());
    // Only the start of the message is compared, because the elapsed-time text after it varies
    // from run to run.
    EXPECT_TRUE(r.error().message().starts_with(
        "Failed to parse verified submit response: error decoding response body: Operation timed out after "))
        << r.error().message();
}

TEST_F(SubmitAnswerTest, ASelfSignedServiceIsRefusedByVerification) {
    // An https service with a self-signed certificate and no routes; the certificate check fails
    // before any route could matter.
    FakeResultsService service({}, Scheme::https);
    auto client = client_for(service.api_url());
    const auto r = submit(client, SubmitFlavour::verified);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "Failed to connect to verified submit API: error sending request for url (" + service.api_url() +
                  "/benchmarks/submit-verified): SSL certificate problem: self-signed certificate");
    // Nothing is logged: the handshake fails before a request is read.
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace corvalite::testing
